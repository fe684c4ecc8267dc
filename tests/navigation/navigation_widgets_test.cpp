// The calendar, the time line and the dialog on the offscreen platform: clicks at the
// controls' pixel positions, what they tell the dialog, what they paint, the keyboard,
// and what the dialog answers.

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "fake_store_catalogue.h"
#include "navigation/cal_search_dlg.h"
#include "navigation/fi_calendar.h"
#include "navigation/time_line.h"
#include "tests/recorder_time.h"
#include "widget_test_main.h"

namespace tavi {

using test::FakeStoreCatalogue;

namespace {

using test::At;

// Client points of the time line at 574 client pixels: hour and minute cells.
QPoint HourPoint(int hour) { return CTimeLine::FromClient(QPoint(10 + hour * 23 + 11, 20)); }
// The left edge of the cell instead of its middle. It must still belong to the hour it starts:
// hour 14 spans x 332 to 354, and 332 counts as 14, not 13.
QPoint HourTick(int hour) { return CTimeLine::FromClient(QPoint(10 + hour * 23, 20)); }
// Minute cells are 9 pixels wide against 23 for hours, so + 4 is their middle. The row only names
// a minute; the hour is the one currently selected.
QPoint MinutePoint(int minute) { return CTimeLine::FromClient(QPoint(10 + minute * 9 + 4, 55)); }
QPoint MinuteTick(int minute) { return CTimeLine::FromClient(QPoint(10 + minute * 9, 55)); }

// What a double click delivers: press, release, double click, release.
void DoubleClick(QWidget* widget, QPoint at) {
    // The plain click comes first because a widget sees an ordinary press and release before the
    // double click, and the time line acts on that one as well.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// Grid rectangles are in client pixels while mouse events need widget positions, so the centre has
// to go through FromClient.
QPoint CellCentre(const PixelRect& r) {
    return CFICalendar::FromClient(QPoint((r.x + r.Right()) / 2, (r.y + r.Bottom()) / 2));
}

// A March 2026 with three recorded days: the 2nd only "Always", the 3rd with
// "Emergency" minutes from 14:31, the 5th with a "Shock Event".
void FillMarch(FakeStoreCatalogue& store) {
    auto& second = store.days[FakeStoreCatalogue::Key(2026, 3, 2)];
    // 08:00 to 08:02.
    for (int m = 0; m < 3; ++m) second.Mark(0, 8, m, 0x01);
    auto& third = store.days[FakeStoreCatalogue::Key(2026, 3, 3)];
    for (int m = 30; m < 33; ++m) third.Mark(0, 14, m, 0x01);
    // 0x21 is 0x01 and 0x20 together. 14:30 is left with 0x01 alone, so tests can tell the hour's
    // first recorded minute (14:30) from its first "Emergency" one (14:31).
    third.Mark(1, 14, 31, 0x21);
    third.Mark(1, 14, 32, 0x21);
    // 0x05 is 0x01 and 0x04, at 10:00.
    store.days[FakeStoreCatalogue::Key(2026, 3, 5)].Mark(2, 10, 0, 0x05);
}

// Returns null if the shown month lacks the day; callers dereference the result directly, so they
// must ask for a day that exists. Look the cell up again after a month change: the 3rd is cell 2
// in March 2026 but cell 5 in April.
const DayCell* CellOfDay(const CFICalendar& calendar, int day) {
    for (int i = 0; i < CMonthGrid::kCells; ++i)
        if (calendar.Grid().Cell(i).day == day) return &calendar.Grid().Cell(i);
    return nullptr;
}

}  // namespace

// Qt Test runs each private slot as a test, so a new test must be declared here as well as
// defined. Q_OBJECT in a .cpp file requires the .moc include at the end.
class NavigationWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void timeLineClicksPickHoursAndMinutes();
    void timeLineDoubleClickChoosesAfterThePick();
    void timeLinePaintsMarksAndSelection();
    void timeLineKeysAndToolTips();
    void calendarClicksDaysAndMonths();
    void calendarPaintsRecordedDays();
    void calendarActivatesEveryClickedDayAndFramesChosenOnes();
    void dialogOpensOnTheGivenDayAndAnswersADoubleClickedMinute();
    void dialogSelectAnswersTheCaptionsMinuteAndExitKeepsTheTime();
    void dialogMonthChangeFollowsWithTheTimeLine();
    void dialogKeyboard();
    void dialogWithoutAStoreIsAPlainCalendar();
};

void NavigationWidgetsTest::timeLineClicksPickHoursAndMinutes() {
    FakeStoreCatalogue store;
    FillMarch(store);
    CTimeLine line(&store, nullptr);
    line.resize(576, 96);
    line.show();
    line.SetTypeMask(0x20);
    line.LoadDayLine(false, At(2026, 3, 3, 9, 5));
    // Attached after the day is loaded, so only what the clicks cause is counted.
    QSignalSpy picked(&line, &CTimeLine::timePicked);

    // Hour 14, on its tick line: its first recorded minute, "Always" though the mask
    // asks for "Emergency".
    QTest::mouseClick(&line, Qt::LeftButton, {}, HourTick(14));
    QCOMPARE(picked.count(), 1);
    // takeFirst also removes the signal, which keeps the later counts down to what came since.
    QCOMPARE(picked.takeFirst().at(0).toLongLong(), At(2026, 3, 3, 14, 30));
    QCOMPARE(line.CaptionText(), QStringLiteral("Select Time - 14:30"));

    // Minute 47 has no recording, yet it can be picked; the hour stays 14 from the click before.
    QTest::mouseClick(&line, Qt::LeftButton, {}, MinuteTick(47));
    QCOMPARE(picked.takeFirst().at(0).toLongLong(), At(2026, 3, 3, 14, 47));
    QCOMPARE(line.CaptionText(), QStringLiteral("Select Time - 14:47"));

    // An hour without recordings keeps the minute.
    QTest::mouseClick(&line, Qt::LeftButton, {}, HourPoint(20));
    QCOMPARE(picked.takeFirst().at(0).toLongLong(), At(2026, 3, 3, 20, 47));

    // Off the cells: nothing.
    QTest::mouseClick(&line, Qt::LeftButton, {}, CTimeLine::FromClient(QPoint(300, 40)));
    QTest::mouseClick(&line, Qt::LeftButton, {}, CTimeLine::FromClient(QPoint(5, 20)));
    QCOMPARE(picked.count(), 0);
}

void NavigationWidgetsTest::timeLineDoubleClickChoosesAfterThePick() {
    FakeStoreCatalogue store;
    FillMarch(store);
    CTimeLine line(&store, nullptr);
    line.resize(576, 96);
    line.show();
    line.LoadDayLine(true, At(2026, 3, 3));
    // One list takes both signals, because their order relative to each other is what is tested;
    // two spies would only give counts.
    QStringList order;
    connect(&line, &CTimeLine::timePicked, [&](qint64 t) {
        order << QStringLiteral("picked ") + QString::fromStdString(FormatDisplayTime(t));
    });
    connect(&line, &CTimeLine::minuteChosen, [&](qint64 t) {
        order << QStringLiteral("chosen ") + QString::fromStdString(FormatDisplayTime(t));
    });
    DoubleClick(&line, MinutePoint(31));
    // The number of picks is left open, as the single click and the double click may each tell
    // one. Fixed are the first entry, the last entry and a single "chosen".
    QVERIFY(order.size() >= 2);
    // 14:31 was already selected by the load, so a click on the selected minute is still told. The
    // calendar, by contrast, stays quiet for its selected day.
    QCOMPARE(order.first(), QStringLiteral("picked 2026-03-03 14:31:00"));
    QCOMPARE(order.last(), QStringLiteral("chosen 2026-03-03 14:31:00"));
    QCOMPARE(order.filter(QStringLiteral("chosen")).size(), 1);

    // A double click on an hour chooses nothing.
    order.clear();
    DoubleClick(&line, HourPoint(3));
    QVERIFY(order.filter(QStringLiteral("chosen")).isEmpty());
}

void NavigationWidgetsTest::timeLinePaintsMarksAndSelection() {
    FakeStoreCatalogue store;
    FillMarch(store);
    CTimeLine line(&store, nullptr);
    line.resize(576, 96);
    line.show();
    line.SetTypeMask(0x20);
    line.LoadDayLine(true, At(2026, 3, 3));  // selects 14:31, the first of the last row
    const QColor red(255, 0, 0);
    // Grabs the widget anew for each pixel, so a changed mask is seen without a separate repaint
    // step.
    auto pixel = [&](QPoint p) { return line.grab().toImage().pixelColor(p); };

    // An hour is red as soon as one of its minutes matches the mask: 14:31 carries 0x20. The 3rd
    // has nothing at hour 8.
    QCOMPARE(pixel(HourPoint(14)), red);
    QVERIFY(pixel(HourPoint(8)) != red);
    QCOMPARE(pixel(MinutePoint(31)), red);   // "Emergency"
    QVERIFY(pixel(MinutePoint(30)) != red);  // "Always" only
    // The selected minute is framed in black just inside its painted cell.
    QCOMPARE(pixel(CTimeLine::FromClient(QPoint(10 + 31 * 9 + 1, 49))), QColor(Qt::black));
    QCOMPARE(pixel(CTimeLine::FromClient(QPoint(10 + 14 * 23 + 1, 14))), QColor(Qt::black));

    // A negative mask shows nothing; "Always" shows the 2nd's minutes.
    line.SetTypeMask(-1);
    QVERIFY(pixel(HourPoint(14)) != red);
    // Minute 30 carries only 0x01: it was not red under 0x20 and turns red now.
    line.SetTypeMask(0x01);
    QCOMPARE(pixel(MinutePoint(30)), red);
}

void NavigationWidgetsTest::timeLineKeysAndToolTips() {
    FakeStoreCatalogue store;
    FillMarch(store);
    CTimeLine line(&store, nullptr);
    line.resize(576, 96);
    line.show();
    // With true the load looks for a recorded minute itself. It takes 14:31 and not the earlier
    // 14:30, and the key steps below count from there.
    line.LoadDayLine(true, At(2026, 3, 3));
    QSignalSpy picked(&line, &CTimeLine::timePicked);
    QTest::keyClick(&line, Qt::Key_Right);
    QCOMPARE(picked.takeFirst().at(0).toLongLong(), At(2026, 3, 3, 14, 32));
    // Hour 15 has no recordings, so the minute 32 is carried over. Going back up does not restore
    // 14:32, because hour 14 has recordings and its first minute wins.
    QTest::keyClick(&line, Qt::Key_Down);
    QCOMPARE(line.CaptionText(), QStringLiteral("Select Time - 15:32"));
    QTest::keyClick(&line, Qt::Key_Up);  // as a click on hour 14: its first recorded minute
    QCOMPARE(line.CaptionText(), QStringLiteral("Select Time - 14:30"));

    // ToolTipText takes client pixels, so these points do not pass through FromClient. The hour's
    // text joins the types of its minutes: 0x01 from 14:30 and 0x21 from the next two.
    QCOMPARE(line.ToolTipText(QPoint(10 + 14 * 23 + 3, 20)),
             QStringLiteral("14:00 - 14:59\nAlways, Emergency"));
    QCOMPARE(line.ToolTipText(QPoint(10 + 31 * 9 + 3, 55)),
             QStringLiteral("14:31\nAlways, Emergency"));
    // The minute row describes the selected hour, which is 14 after the Up key; hence 14:50.
    QCOMPARE(line.ToolTipText(QPoint(10 + 50 * 9 + 3, 55)), QStringLiteral("14:50\nno recording"));
    QVERIFY(line.ToolTipText(QPoint(300, 40)).isEmpty());
}

void NavigationWidgetsTest::calendarClicksDaysAndMonths() {
    FakeStoreCatalogue store;
    FillMarch(store);
    CFICalendar calendar(&store, nullptr);
    calendar.CreateCalendar({10, 10, 220, 180});
    calendar.setGeometry(10, 10, 220, 180);
    calendar.show();
    calendar.BuildMonth(At(2026, 3, 4, 16, 20));
    QSignalSpy days(&calendar, &CFICalendar::dayPicked);
    QSignalSpy months(&calendar, &CFICalendar::monthChanged);

    QTest::mouseClick(&calendar, Qt::LeftButton, {}, CellCentre(CellOfDay(calendar, 17)->rect));
    QCOMPARE(days.count(), 1);
    // The time of day given to BuildMonth, 16:20, is gone: a picked day is told as its midnight.
    QCOMPARE(days.takeFirst().at(0).toLongLong(), At(2026, 3, 17));
    // The selected day again: nothing.
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, CellCentre(CellOfDay(calendar, 17)->rect));
    QCOMPARE(days.count(), 0);

    QCOMPARE(calendar.HeaderText(), QStringLiteral("March / 2026"));
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, CellCentre(calendar.Grid().NextRect()));
    QCOMPARE(months.count(), 1);
    // The step starts from the 17th just clicked, not from the 4th the month was built with.
    QCOMPARE(months.takeFirst().at(0).toLongLong(), At(2026, 4, 17));
    QCOMPARE(calendar.HeaderText(), QStringLiteral("April / 2026"));
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, CellCentre(calendar.Grid().PrevRect()));
    QCOMPARE(months.takeFirst().at(0).toLongLong(), At(2026, 3, 17));
    // A month step is told through monthChanged alone, so a listener to both signals does not load
    // the same day twice.
    QCOMPARE(days.count(), 0);

    // Moving from "<<" straight onto ">>" lights only ">>"; leaving lights neither.
    QTest::mouseMove(&calendar, CellCentre(calendar.Grid().PrevRect()));
    QVERIFY(calendar.PrevHover());
    QTest::mouseMove(&calendar, CellCentre(calendar.Grid().NextRect()));
    QVERIFY(calendar.NextHover());
    QVERIFY(!calendar.PrevHover());
    QTest::mouseMove(&calendar, CellCentre(CellOfDay(calendar, 9)->rect));
    QVERIFY(!calendar.NextHover());
}

void NavigationWidgetsTest::calendarPaintsRecordedDays() {
    FakeStoreCatalogue store;
    FillMarch(store);
    CFICalendar calendar(&store, nullptr);
    calendar.CreateCalendar({10, 10, 220, 180});
    calendar.setGeometry(10, 10, 220, 180);
    calendar.show();
    calendar.BuildMonth(At(2026, 3, 4));
    // One grab serves all samples, since nothing changes after the month is built.
    const QImage image = calendar.grab().toImage();
    const QColor green(0, 250, 0);
    auto boxPixel = [&](int day) {
        const PixelRect& r = CellOfDay(calendar, day)->rect;
        // A point close to the cell's top left corner, where the recorded-day box is painted.
        return image.pixelColor(CFICalendar::FromClient(QPoint(r.x + 4, r.y + 1)));
    };
    QCOMPARE(boxPixel(2), green);
    QCOMPARE(boxPixel(3), green);
    QCOMPARE(boxPixel(5), green);
    // The 4th is also the selected day, so this shows that selection alone does not paint the
    // green box.
    QVERIFY(boxPixel(4) != green);
    // The selected day (the 4th) is underlined.
    const PixelRect& selected = CellOfDay(calendar, 4)->rect;
    QCOMPARE(
        image.pixelColor(CFICalendar::FromClient(QPoint(selected.x + 10, selected.Bottom() - 6))),
        QColor(Qt::black));
}

// For dialogs that choose several days: every click on a day is told, the selected day's
// included, while picking stays as it is; chosen days follow the shown month.
void NavigationWidgetsTest::calendarActivatesEveryClickedDayAndFramesChosenOnes() {
    FakeStoreCatalogue store;
    FillMarch(store);
    CFICalendar calendar(&store, nullptr);
    calendar.CreateCalendar({10, 10, 220, 180});
    calendar.setGeometry(10, 10, 220, 180);
    calendar.show();
    calendar.BuildMonth(At(2026, 3, 4, 16, 20));
    QSignalSpy picked(&calendar, &CFICalendar::dayPicked);
    QSignalSpy activated(&calendar, &CFICalendar::dayActivated);

    // The 4th is already selected: nothing is picked, but the activation still comes, at midnight
    // instead of 16:20.
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, CellCentre(CellOfDay(calendar, 4)->rect));
    QCOMPARE(picked.count(), 0);
    QCOMPARE(activated.takeFirst().at(0).toLongLong(), At(2026, 3, 4));
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, CellCentre(CellOfDay(calendar, 5)->rect));
    QCOMPARE(picked.takeFirst().at(0).toLongLong(), At(2026, 3, 5));
    QCOMPARE(activated.takeFirst().at(0).toLongLong(), At(2026, 3, 5));
    // The keyboard's counterpart of clicking the selected day.
    QTest::keyClick(&calendar, Qt::Key_Space);
    QCOMPARE(activated.takeFirst().at(0).toLongLong(), At(2026, 3, 5));
    // Neither a cell without a day nor a month button is a day.
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, CellCentre(calendar.Grid().Cell(41).rect));
    // Besides proving that a button activates nothing, this moves the calendar to April, which the
    // chosen days below rely on.
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, CellCentre(calendar.Grid().NextRect()));
    QCOMPARE(activated.count(), 0);

    // Day 2 is chosen in both months, so the frame has to be there before and after the step back,
    // each time from a different date.
    calendar.SetChosenDays({QDate(2026, 3, 2), QDate(2026, 4, 2)});
    auto chosen = [&](int day) {
        // The cells lie next to each other in the grid, so the distance from cell 0 is the cell's
        // index.
        return calendar.IsChosenCell(int(CellOfDay(calendar, day) - &calendar.Grid().Cell(0)));
    };
    QCOMPARE(calendar.HeaderText(), QStringLiteral("April / 2026"));
    QVERIFY(chosen(2));
    QVERIFY(!chosen(3));
    calendar.StepMonth(-1);
    QVERIFY(chosen(2));
    // The 5th was picked and activated earlier, but only SetChosenDays makes a day chosen.
    QVERIFY(!chosen(5));
}

void NavigationWidgetsTest::dialogOpensOnTheGivenDayAndAnswersADoubleClickedMinute() {
    FakeStoreCatalogue store;
    FillMarch(store);
    CCalSearchDlg dlg(store);
    // The context must be set before OnInitDialog, which fills the calendar and the time line from
    // it. The final true lets the dialog move from 18:00, which has no recording, to the 5th's
    // recorded 10:00.
    dlg.SetContext(QStringLiteral("/store"), At(2026, 3, 5, 18, 0), true);
    dlg.OnInitDialog();
    dlg.show();
    QCOMPARE(dlg.size(), QSize(600, 380));
    QCOMPARE(dlg.TypeList()->currentText(), QStringLiteral("Always"));
    QCOMPARE(dlg.TimeLine()->geometry(), QRect(10, 200, 576, 96));
    QCOMPARE(dlg.TimeLine()->CaptionText(), QStringLiteral("Select Time - 10:00"));
    std::uint8_t flags[31];
    dlg.GetMonthDays(flags);
    // Index d - 1 is day d, as in the grid's MarkDays.
    for (int d = 1; d <= 31; ++d) QCOMPARE(flags[d - 1] != 0, d == 2 || d == 3 || d == 5);

    dlg.TypeList()->setCurrentIndex(1);
    // Entry 1 of the type list is "Emergency", mask 0x20. It has to reach the time line as well as
    // the list.
    QCOMPARE(dlg.TimeLine()->TypeMask(), 0x20);
    QTest::mouseClick(dlg.Calendar(), Qt::LeftButton, {},
                      CellCentre(CellOfDay(*dlg.Calendar(), 3)->rect));
    QCOMPARE(dlg.TimeLine()->CaptionText(), QStringLiteral("Select Time - 14:31"));
    DoubleClick(dlg.TimeLine(), MinutePoint(32));
    // Waits with the event loop running, so the dialog may close some time after the double click
    // returns.
    QTRY_VERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.Time(), At(2026, 3, 3, 14, 32));
    QCOMPARE(dlg.TypeMask(), 0x20);

    // The type is kept for the next showing; the context is the caller's.
    dlg.SetContext(QStringLiteral("/store"), At(2026, 3, 3, 14, 32), false);
    dlg.OnInitDialog();
    QCOMPARE(dlg.TypeList()->currentText(), QStringLiteral("Emergency"));
    QCOMPARE(dlg.TimeLine()->CaptionText(), QStringLiteral("Select Time - 14:32"));
}

void NavigationWidgetsTest::dialogSelectAnswersTheCaptionsMinuteAndExitKeepsTheTime() {
    FakeStoreCatalogue store;
    FillMarch(store);
    CCalSearchDlg dlg(store);
    dlg.SetContext(QStringLiteral("/store"), At(2026, 3, 2, 7, 0), false);
    dlg.OnInitDialog();
    dlg.show();
    // The hour goes first, because the minute click then applies to it: 08:00 becomes 08:02.
    QTest::mouseClick(dlg.TimeLine(), Qt::LeftButton, {}, HourPoint(8));
    QTest::mouseClick(dlg.TimeLine(), Qt::LeftButton, {}, MinutePoint(2));
    QCOMPARE(dlg.TimeLine()->CaptionText(), QStringLiteral("Select Time - 08:02"));
    QTest::mouseClick(dlg.SelectButton(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.Time(), At(2026, 3, 2, 8, 2));

    // The accepted 08:02 is now the dialog's time, so the context is set again to give the second
    // showing a known start.
    dlg.SetContext(QStringLiteral("/store"), At(2026, 3, 2, 7, 0), false);
    dlg.OnInitDialog();
    dlg.show();
    QTest::mouseClick(dlg.TimeLine(), Qt::LeftButton, {}, HourPoint(8));
    QTest::mouseClick(dlg.ExitButton(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    // The click on hour 8 had moved the time line, but leaving by Exit must not carry that into
    // the answer.
    QCOMPARE(dlg.Time(), At(2026, 3, 2, 7, 0));
}

void NavigationWidgetsTest::dialogMonthChangeFollowsWithTheTimeLine() {
    FakeStoreCatalogue store;
    FillMarch(store);
    // April's only recording is on the 3rd, the day a month step from 3 March arrives at.
    store.days[FakeStoreCatalogue::Key(2026, 4, 3)].Mark(4, 6, 45, 0x01);
    CCalSearchDlg dlg(store);
    dlg.SetContext(QStringLiteral("/store"), At(2026, 3, 3, 14, 31), false);
    dlg.OnInitDialog();
    dlg.show();
    QTest::mouseClick(dlg.Calendar(), Qt::LeftButton, {},
                      CellCentre(dlg.Calendar()->Grid().NextRect()));
    // The same day of April, its first recorded minute selected; April's days flagged.
    QCOMPARE(dlg.TimeLine()->SelectedTime(), std::optional<DisplayTime>(At(2026, 4, 3, 6, 45)));
    std::uint8_t flags[31];
    // GetMonthDays must write all 31 entries: the array starts uninitialised, and after April it
    // still holds the 3rd's flag when May is asked for.
    dlg.GetMonthDays(flags);
    for (int d = 1; d <= 31; ++d) QCOMPARE(flags[d - 1] != 0, d == 3);
    QVERIFY(CellOfDay(*dlg.Calendar(), 3)->hasData);
    // The 5th was recorded in March, so a mark left over from the previous month would show here.
    QVERIFY(!CellOfDay(*dlg.Calendar(), 5)->hasData);

    // A month without recordings: no flags, an empty line at midnight of that day.
    QTest::mouseClick(dlg.Calendar(), Qt::LeftButton, {},
                      CellCentre(dlg.Calendar()->Grid().NextRect()));
    dlg.GetMonthDays(flags);
    for (int d = 1; d <= 31; ++d) QCOMPARE(flags[d - 1], std::uint8_t(0));
    // The time of day is not carried along: 06:45 in April becomes 00:00 in May, where no minute
    // can be found.
    QCOMPARE(dlg.TimeLine()->SelectedTime(), std::optional<DisplayTime>(At(2026, 5, 3)));
}

void NavigationWidgetsTest::dialogKeyboard() {
    FakeStoreCatalogue store;
    FillMarch(store);
    CCalSearchDlg dlg(store);
    dlg.SetContext(QStringLiteral("/store"), At(2026, 3, 3, 14, 31), false);
    dlg.OnInitDialog();
    dlg.show();
    dlg.activateWindow();
    // QApplication::focusWidget() is null until the window is active, and every key below is sent
    // to it.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));

    dlg.Calendar()->setFocus();
    // Keys go to whichever widget really has the focus, so focus handling is tested too. The 4th
    // has no recordings and therefore opens at midnight.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);  // the 4th
    QCOMPARE(dlg.TimeLine()->SelectedTime(), std::optional<DisplayTime>(At(2026, 3, 4)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);  // the 3rd: its first minute
    // Coming back does not restore an old selection; the day is loaded afresh and 14:31 is found
    // again.
    QCOMPARE(dlg.TimeLine()->CaptionText(), QStringLiteral("Select Time - 14:31"));
    // The month keys work with the focus on the type list too.
    dlg.TypeList()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    QCOMPARE(dlg.Calendar()->Grid().Month(), 2);
    // The list itself must not react to the key: its entry stays at 0 while the calendar steps to
    // February.
    QCOMPARE(dlg.TypeList()->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QCOMPARE(dlg.Calendar()->Grid().Month(), 3);

    // Back on the 3rd at 14:31: one minute on, and Enter selects it.
    dlg.TimeLine()->setFocus();
    // Page Up and Page Down have led through 3 February back to 3 March, so the line is at 14:31
    // and one step gives 14:32.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.Time(), At(2026, 3, 3, 14, 32));

    dlg.OnInitDialog();
    dlg.show();
    // Enter closed the dialog, so the new showing needs activating again before Escape has a focus
    // widget to go to.
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

void NavigationWidgetsTest::dialogWithoutAStoreIsAPlainCalendar() {
    FakeStoreCatalogue empty;
    CCalSearchDlg dlg(empty);
    // A time of 0 stands for "none given": the dialog opens on the current month and not in
    // January 1970.
    dlg.SetContext(QString(), 0, true);
    dlg.OnInitDialog();
    dlg.show();
    const auto today = ToCalendar(DisplayTime(std::time(nullptr)));
    QCOMPARE(dlg.Calendar()->Grid().Month(), today->month);
    // No recorded minute can be found, so the line rests at midnight.
    QCOMPARE(dlg.TimeLine()->CaptionText(), QStringLiteral("Select Time - 00:00"));
    QTest::mouseClick(dlg.Calendar(), Qt::LeftButton, {},
                      CellCentre(dlg.Calendar()->Grid().NextRect()));
    // A minute without a recording can be selected too, so the dialog still gives an answer.
    QTest::mouseClick(dlg.SelectButton(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The answer lies on the day the calendar shows.
    const auto chosen = ToCalendar(dlg.Time());
    // Compared with the calendar instead of a fixed date, because the result depends on the
    // current day: from a 31st, the month step may have moved to a shorter month's last day.
    QCOMPARE(chosen->month, dlg.Calendar()->Grid().Month());
    QCOMPARE(chosen->day, dlg.Calendar()->Grid().Cell(dlg.Calendar()->Grid().SelectedCell()).day);
}

}  // namespace tavi

TAVI_WIDGET_TEST_MAIN(tavi::NavigationWidgetsTest)
#include "navigation_widgets_test.moc"
