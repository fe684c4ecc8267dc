// tavi-player [--ipc-server PATH] [STORE_FOLDER | DATA_FILE.bkt] | --help | --version

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "app/player_info_options.h"
#include "app/player_options.h"
#include "app/tavi_play_app.h"

int main(int argc, char** argv) {
    // Before any window: these need no display, nor does a mistake in the command line.
    if (const std::optional<int> status = tavi::AnswerInfoOptions(argc, argv)) return *status;
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    const std::optional<tavi::PlayerOptions> options = tavi::PlayerOptions::Parse(arguments, error);
    if (!options) {
        std::fprintf(stderr, "tavi-player: %s\n%s\n", qPrintable(error),
                     tavi::PlayerOptions::kUsage);
        return 2;
    }
    // The map's web view: Chromium refuses its sandbox to root (as in CI containers).
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    tavi::CTaviPlayApp app;
    return app.InitInstance(*options);
}
