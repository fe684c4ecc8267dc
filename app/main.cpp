// tavi-player [STORE_FOLDER | DATA_FILE.bkt] | --help | --version

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "app/player_info_options.h"
#include "app/tavi_play_app.h"
#include "store/display_time.h"

int main(int argc, char** argv) {
    tavi::FixProcessTimeZone();
    // Before any window: these need no display.
    if (const std::optional<int> status = tavi::AnswerInfoOptions(argc, argv)) return *status;
    // The map's web view: Chromium refuses its sandbox to root (as in CI containers).
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    // One path at most; an option it does not know is a mistake, not a path.
    if (args.size() > 2 || (args.size() == 2 && args.at(1).startsWith(QLatin1String("--")))) {
        std::fprintf(stderr, "usage: tavi-player [STORE_FOLDER | DATA_FILE.bkt]\n");
        return 2;
    }
    tavi::CTaviPlayApp app;
    return app.InitInstance(args.size() == 2 ? args.at(1) : QString());
}
