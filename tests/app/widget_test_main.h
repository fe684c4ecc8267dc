#pragma once
// main() of a widget test: registers the skin pictures before
// QtTest runs the test object's slots.

#include <QApplication>
#include <QTest>

#include "resources/skin_resources.h"

#define TAVI_WIDGET_TEST_MAIN(TestObject)       \
    int main(int argc, char** argv) {           \
        QApplication application(argc, argv);   \
        tavi::InitSkinResources();              \
        TestObject test;                        \
        return QTest::qExec(&test, argc, argv); \
    }
