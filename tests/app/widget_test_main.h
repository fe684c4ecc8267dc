#pragma once
// main() of a widget test: fixes the time zone and registers the skin pictures before
// QtTest runs the test object's slots.

#include <QApplication>
#include <QTest>

#include "resources/skin_resources.h"
#include "store/display_time.h"

#define TAVI_WIDGET_TEST_MAIN(TestObject)       \
    int main(int argc, char** argv) {           \
        tavi::FixProcessTimeZone();             \
        QApplication application(argc, argv);   \
        tavi::InitSkinResources();              \
        TestObject test;                        \
        return QTest::qExec(&test, argc, argv); \
    }
