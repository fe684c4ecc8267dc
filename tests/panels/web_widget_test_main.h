#pragma once
// main() of a widget test that uses the web view: the web engine wants shared OpenGL
// contexts before the application exists, and no sandbox when run as root.

#include <QApplication>
#include <QTest>

#include <cstdlib>

#include <unistd.h>

#define TAVI_WEB_WIDGET_TEST_MAIN(TestObject)                              \
    int main(int argc, char** argv) {                                      \
        if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0); \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);        \
        QApplication application(argc, argv);                              \
        TestObject test;                                                   \
        return QTest::qExec(&test, argc, argv);                            \
    }
