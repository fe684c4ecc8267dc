// tavi-player [--ipc-server PATH] [STORE_FOLDER | DATA_FILE.bkt]

#include <QApplication>
#include <QStringList>

#include <cstdio>

#include "app/player_options.h"
#include "app/tavi_play_app.h"
#include "store/display_time.h"

int main(int argc, char** argv) {
    tavi::FixProcessTimeZone();
    QApplication application(argc, argv);
    QString error;
    const std::optional<tavi::PlayerOptions> options =
        tavi::PlayerOptions::Parse(QApplication::arguments().mid(1), error);
    if (!options) {
        std::fprintf(stderr, "tavi-player: %s\n%s\n", qPrintable(error), tavi::PlayerOptions::kUsage);
        return 2;
    }
    tavi::CTaviPlayApp app;
    return app.InitInstance(*options);
}
