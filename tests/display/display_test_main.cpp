// Runs the display widget tests on Qt's off-screen platform, with the settings store in
// a folder of its own.

#include <QApplication>
#include <QTemporaryDir>

namespace tavi {
int RunTileWidgetTests(int argc, char** argv);
int RunOverlayWndTests(int argc, char** argv);
int RunDisplaySurfaceTests(int argc, char** argv);
int RunStillImageTests(int argc, char** argv);
}  // namespace tavi

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("TAVI_RENDERER");
    QApplication app(argc, argv);
    int failures = 0;
    failures += tavi::RunTileWidgetTests(argc, argv);
    failures += tavi::RunOverlayWndTests(argc, argv);
    failures += tavi::RunDisplaySurfaceTests(argc, argv);
    failures += tavi::RunStillImageTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
