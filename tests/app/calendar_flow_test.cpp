// The calendar button of the main window against a fake engine and store: playback
// waits while the dialog is open, a choice moves or starts playback at the chosen
// recorded minute (or the next one of the chosen type, or stops), closing resumes
// normal play, and the dialog is given the store and the first-time flag.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include "main_window_fixture.h"
#include "navigation/cal_search_dlg.h"
#include "navigation/fi_calendar.h"
#include "navigation/time_line.h"
#include "playback/window_messages.h"
#include "tests/recorder_time.h"
#include "widget_test_main.h"

using namespace tavi;
using enum tavi::PlaybackState;
using Calls = std::vector<std::string>;
using tavi::test::FakeStoreCatalogue;
using tavi::test::MainWindow;

namespace {

using test::At;

std::string Seek(const char* call, DisplayTime t, int mask) {
    return std::string(call) + " " + std::to_string(t) + " " + std::to_string(mask);
}

// March 2026: the 2nd only "Always", the 3rd "Emergency" at 14:31 and 14:32 among
// "Always" minutes, the 5th a "Shock Event" at 10:00.
struct CalendarWindow {
    QTemporaryDir dir;
    MainWindow w;

    CalendarWindow() {
        FakeStoreCatalogue& store = *w.store;
        for (int m = 0; m < 3; ++m)
            store.days[FakeStoreCatalogue::Key(2026, 3, 2)].Mark(0, 8, m, 0x01);
        auto& third = store.days[FakeStoreCatalogue::Key(2026, 3, 3)];
        for (int m = 30; m < 33; ++m) third.Mark(0, 14, m, 0x01);
        third.Mark(1, 14, 31, 0x21);
        third.Mark(1, 14, 32, 0x21);
        store.days[FakeStoreCatalogue::Key(2026, 3, 5)].Mark(2, 10, 0, 0x05);
        store.latest = At(2026, 3, 5, 9, 0);
        Open();
    }

    void Open() {
        const QString folder = dir.filePath(QStringLiteral("store"));
        QDir().mkpath(folder);
        QFile(QDir(folder).filePath(QStringLiteral("bktmgr.udf"))).open(QIODevice::WriteOnly);
        w.dlg->OpenPath(folder);
        w.TakeCalls();
    }

    void Playing() {
        w.playback->ForceState(Play);
        w.Post(WM_PLAYBACK_STARTED);
        w.TakeCalls();
    }

    // Presses the calendar button and works the dialog with `act` while it is shown;
    // the calls the window made before the dialog appeared go to `before`.
    void RunCalendar(const std::function<void(CCalSearchDlg&)>& act, Calls* before = nullptr) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<CCalSearchDlg*>(QApplication::activeModalWidget());
            if (!dlg) return;
            shown = true;
            if (before) *before = w.TakeCalls();
            act(*dlg);
            if (dlg->isVisible()) dlg->reject();  // never leave the test waiting
        });
        w.Click(kIdCalendarSearch);
        QVERIFY(shown);
    }
};

void PickDay(CCalSearchDlg& dlg, int day) {
    const CMonthGrid& grid = dlg.Calendar()->Grid();
    for (int i = 0; i < CMonthGrid::kCells; ++i) {
        const PixelRect& r = grid.Cell(i).rect;
        if (grid.Cell(i).day == day) {
            QTest::mouseClick(dlg.Calendar(), Qt::LeftButton, {},
                              CFICalendar::FromClient(QPoint(r.x + 10, r.y + 10)));
            return;
        }
    }
}

void DoubleClickMinute(CCalSearchDlg& dlg, int minute) {
    const QPoint at = CTimeLine::FromClient(QPoint(10 + minute * 9 + 4, 55));
    QTest::mouseClick(dlg.TimeLine(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(dlg.TimeLine(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(dlg.TimeLine(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!dlg.isVisible());
}

void ClickHour(CCalSearchDlg& dlg, int hour) {
    QTest::mouseClick(dlg.TimeLine(), Qt::LeftButton, {},
                      CTimeLine::FromClient(QPoint(10 + hour * 23 + 5, 20)));
}

}  // namespace

class CalendarFlowTest : public QObject {
    Q_OBJECT
private slots:
    void aChoiceWhilePlayingSeeksThereAndResumes();
    void theFirstShowingSelectsTheFirstRecordedMinuteAndLaterOnesTheChoice();
    void exitResumesNormalPlayOfATrickMode();
    void aChoiceWhileStoppedStartsPlayback();
    void aMinuteWithoutTheTypeGoesToTheNextOneAndNoneStops();
    void opensOnTheDayAndMinutePlaying();
};

void CalendarFlowTest::aChoiceWhilePlayingSeeksThereAndResumes() {
    CalendarWindow c;
    c.Playing();
    Calls before;
    int mirrorWhileOpen = -1;
    c.RunCalendar(
        [&](CCalSearchDlg& dlg) {
            mirrorWhileOpen = c.w.dlg->Mirror();
            dlg.TypeList()->setCurrentIndex(1);  // "Emergency"
            PickDay(dlg, 3);
            DoubleClickMinute(dlg, 32);
        },
        &before);
    QCOMPARE(before, Calls{"Pause"});
    QCOMPARE(mirrorWhileOpen, int(Paused));
    QCOMPARE(c.w.TakeCalls(), (Calls{Seek("SeekTo", At(2026, 3, 3, 14, 32), 0x20), "SetState 1"}));
    QCOMPARE(c.w.dlg->Mirror(), int(Play));
    QCOMPARE(c.w.MarkedTransport(), std::vector<int>{kIdForwardPlay});
    QCOMPARE(c.w.dlg->EventWord(), 0x20u);
    QCOMPARE(c.w.dlg->CurrentTime(), At(2026, 3, 3, 14, 32));
}

void CalendarFlowTest::theFirstShowingSelectsTheFirstRecordedMinuteAndLaterOnesTheChoice() {
    CalendarWindow c;
    c.Playing();
    QString caption;
    c.RunCalendar([&](CCalSearchDlg& dlg) {
        caption = dlg.TimeLine()->CaptionText();
        QTest::mouseClick(dlg.SelectButton(), Qt::LeftButton);
    });
    // The store's latest start says 09:00, the line's own first recorded minute 10:00.
    QCOMPARE(caption, QStringLiteral("Select Time - 10:00"));
    QCOMPARE(c.w.TakeCalls(),
             (Calls{"Pause", Seek("SeekTo", At(2026, 3, 5, 10, 0), 0x01), "SetState 1"}));

    // After a choice the dialog shows the chosen minute, and so after opening a store.
    c.RunCalendar([&](CCalSearchDlg& dlg) {
        caption = dlg.TimeLine()->CaptionText();
        QTest::mouseClick(dlg.ExitButton(), Qt::LeftButton);
    });
    QCOMPARE(caption, QStringLiteral("Select Time - 10:00"));
    c.Open();
    c.RunCalendar([&](CCalSearchDlg& dlg) {
        caption = dlg.TimeLine()->CaptionText();
        QTest::mouseClick(dlg.ExitButton(), Qt::LeftButton);
    });
    QCOMPARE(caption, QStringLiteral("Select Time - 09:00"));
}

void CalendarFlowTest::opensOnTheDayAndMinutePlaying() {
    CalendarWindow c;
    c.Playing();
    // The picture on screen is from the 3rd, 14:31, not the store's latest day.
    c.w.playback->shownTime = At(2026, 3, 3, 14, 31) + 12;
    QString caption;
    int day = 0;
    c.RunCalendar([&](CCalSearchDlg& dlg) {
        caption = dlg.TimeLine()->CaptionText();
        const CMonthGrid& grid = dlg.Calendar()->Grid();
        day = grid.SelectedCell() >= 0 ? grid.Cell(grid.SelectedCell()).day : 0;
        QTest::mouseClick(dlg.ExitButton(), Qt::LeftButton);
    });
    QCOMPARE(caption, QStringLiteral("Select Time - 14:31"));
    QCOMPARE(day, 3);
}

void CalendarFlowTest::exitResumesNormalPlayOfATrickMode() {
    CalendarWindow c;
    c.Playing();
    c.w.Click(kIdFastForward);
    c.w.TakeCalls();
    c.RunCalendar([](CCalSearchDlg& dlg) { QTest::mouseClick(dlg.ExitButton(), Qt::LeftButton); });
    QCOMPARE(c.w.TakeCalls(), (Calls{"Pause", "SetState 1"}));
    QCOMPARE(c.w.dlg->Mirror(), int(Play));
    QCOMPARE(c.w.MarkedTransport(), std::vector<int>{kIdForwardPlay});
}

void CalendarFlowTest::aChoiceWhileStoppedStartsPlayback() {
    CalendarWindow c;  // opened, but the engine never reported a start: stopped
    c.RunCalendar([](CCalSearchDlg& dlg) { QTest::mouseClick(dlg.ExitButton(), Qt::LeftButton); });
    QCOMPARE(c.w.TakeCalls(), Calls{});
    c.RunCalendar([](CCalSearchDlg& dlg) {
        PickDay(dlg, 2);
        DoubleClickMinute(dlg, 1);
    });
    QCOMPARE(c.w.TakeCalls(), Calls{Seek("PlayFrom", At(2026, 3, 2, 8, 1), 0x01)});
    QCOMPARE(c.w.dlg->Mirror(), int(Stopped));
}

void CalendarFlowTest::aMinuteWithoutTheTypeGoesToTheNextOneAndNoneStops() {
    CalendarWindow c;
    c.Playing();
    // "Emergency" at 08:00 of the 2nd, a day recorded only as "Always": the search
    // runs on to the 3rd.
    c.RunCalendar([](CCalSearchDlg& dlg) {
        dlg.TypeList()->setCurrentIndex(1);
        PickDay(dlg, 2);
        DoubleClickMinute(dlg, 0);
    });
    QCOMPARE(c.w.TakeCalls(),
             (Calls{"Pause", Seek("SeekTo", At(2026, 3, 3, 14, 31), 0x20), "SetState 1"}));

    // "Shock Event" after the last one of the month: playback stops.
    c.RunCalendar([](CCalSearchDlg& dlg) {
        dlg.TypeList()->setCurrentIndex(2);
        PickDay(dlg, 5);
        ClickHour(dlg, 11);
        QTest::mouseClick(dlg.SelectButton(), Qt::LeftButton);
    });
    QCOMPARE(c.w.TakeCalls(), (Calls{"Pause", "Stop"}));
    QCOMPARE(c.w.dlg->Mirror(), int(Stopped));
}

TAVI_WIDGET_TEST_MAIN(CalendarFlowTest)
#include "calendar_flow_test.moc"
