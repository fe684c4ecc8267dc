// The window-free parts of the shell: border zones, the transport mirror, minute maps
// and the recorded-minute search, GPS texts, settings and posted messages.

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include "app/border_zone.h"
#include "app/control_ids.h"
#include "app/gps_text_record.h"
#include "app/minute_map.h"
#include "app/recorded_minute_search.h"
#include "app/transport_mirror.h"
#include "desktop/message_poster.h"
#include "desktop/posted_message.h"
#include "desktop/settings_store.h"
#include "fake_store_catalogue.h"
#include "widget_test_main.h"

using namespace tavi;
using enum tavi::PlaybackState;

// Test columns travel through QVariant by type, so the zone enum is registered with Qt's meta-type
// system before borderZones_data() uses it as a column.
Q_DECLARE_METATYPE(tavi::BorderZone)

namespace {

// Collects the posted messages delivered to it.
class Receiver : public QObject {
public:
    // Message number and wParam, in the order of delivery.
    std::vector<std::pair<unsigned, std::int64_t>> messages;
    // Copies of the side data, taken just from messages that carry a block, so the indexes differ
    // from those of messages: with blocks and plain posts alternating, blocks[2] belongs to
    // messages[4].
    std::vector<SideData> blocks;
    // From() yields null for an event that is not a posted message; those go on to QObject, which
    // still has to handle its own events here.
    bool event(QEvent* e) override {
        const CPostedMessage* m = CPostedMessage::From(e);
        if (!m) return QObject::event(e);
        messages.emplace_back(m->Message(), m->WParam());
        // The block is copied by value because Qt deletes a posted event once it has been
        // delivered, and the tests look at the blocks afterwards.
        if (m->Block()) blocks.push_back(*m->Block());
        return true;
    }
};

// Fills a fixed-size field as a raw record would hold it: zeros behind a short text, but no
// terminator when the text has N characters or more. "2705" in a four-byte field therefore leaves
// no zero byte, which the GPS test relies on.
template <std::size_t N>
void SetText(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(N, std::strlen(text)));
}

}  // namespace

// QtTest runs the slots in the order declared, and a slot ending in _data first fills the table
// from which the slot of the same name is run once per row. The tests call the shell's helpers
// directly with values made up here; only the last one involves a second thread and the event
// queue.
class ShellLogicTest : public QObject {
    Q_OBJECT
private slots:
    void borderZones_data();
    void borderZones();
    void transportAcceptance_data();
    void transportAcceptance();
    void minuteMapNeedsTypeAndFile();
    void recordedMinuteSearch_data();
    void recordedMinuteSearch();
    void gpsTextsAreCutToTheirFields();
    void settingsLiveUnderTheApplicationKey();
    void messagesFromAnotherThreadArriveInOrderWithTheirOwnBlocks();
};

// The rows sit on both sides of each limit: 9 is still border and 10 is not, counted from the left
// and top, and likewise from R and B on the far sides. Each row also names the cursor and the
// edges a resize from there would move.
void ShellLogicTest::borderZones_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<BorderZone>("zone");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("edges");
    // Width and height of the window; borderZones() passes the same two numbers, so both places
    // have to change together.
    const int R = 1020, B = 760;
    // FDiag is the cursor running from top left to bottom right, BDiag the one from bottom left to
    // top right, so opposite corners share a shape.
    const int nwse = Qt::SizeFDiagCursor, nesw = Qt::SizeBDiagCursor;
    QTest::newRow("top-left corner")
        << 0 << 0 << BorderZone::TopLeft << nwse << int(Qt::TopEdge | Qt::LeftEdge);
    QTest::newRow("top-left inner")
        << 9 << 9 << BorderZone::TopLeft << nwse << int(Qt::TopEdge | Qt::LeftEdge);
    // Column 10 is a gap between the corner, which ends at 9, and the top edge, which begins at
    // 11. Even at y = 0 it belongs to neither.
    QTest::newRow("x = 10 at the top is interior")
        << 10 << 0 << BorderZone::Interior << int(Qt::ArrowCursor) << 0;
    QTest::newRow("top edge") << 11 << 9 << BorderZone::Top << int(Qt::SizeVerCursor)
                              << int(Qt::TopEdge);
    // x = 1011 and y = 0 satisfy the top edge as well as the right one, so the corner has to be
    // decided before the plain edges.
    QTest::newRow("top-right wins over top")
        << R - 9 << 0 << BorderZone::TopRight << nesw << int(Qt::TopEdge | Qt::RightEdge);
    // 1020 - 10 = 1010 is the last interior column; the next row takes 1011, the first one of the
    // right edge.
    QTest::newRow("right edge at R - 10 is not border")
        << R - 10 << 300 << BorderZone::Interior << int(Qt::ArrowCursor) << 0;
    QTest::newRow("right edge") << R - 9 << 300 << BorderZone::Right << int(Qt::SizeHorCursor)
                                << int(Qt::RightEdge);
    QTest::newRow("left edge") << 0 << 300 << BorderZone::Left << int(Qt::SizeHorCursor)
                               << int(Qt::LeftEdge);
    // y = B is the height itself, one past the last pixel row, and still counts as the bottom
    // border.
    QTest::newRow("bottom-left") << 9 << B << BorderZone::BottomLeft << nesw
                                 << int(Qt::BottomEdge | Qt::LeftEdge);
    QTest::newRow("bottom-right") << R << B - 9 << BorderZone::BottomRight << nwse
                                  << int(Qt::BottomEdge | Qt::RightEdge);
    QTest::newRow("bottom") << 500 << B - 9 << BorderZone::Bottom << int(Qt::SizeVerCursor)
                            << int(Qt::BottomEdge);
    QTest::newRow("interior") << 500 << 300 << BorderZone::Interior << int(Qt::ArrowCursor) << 0;
}

void ShellLogicTest::borderZones() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(BorderZone, zone);
    QFETCH(int, cursor);
    QFETCH(int, edges);
    // Cursor and edges are asked for the zone found, not the zone expected, so each row follows
    // the chain from a point to a cursor and a set of edges.
    const BorderZone found = BorderZoneAt(x, y, 1020, 760);
    QCOMPARE(found, zone);
    QCOMPARE(int(CursorFor(found)), cursor);
    QCOMPARE(int(EdgesFor(found)), edges);
}

// Three rules are laid out. At the end of the recording the buttons tried are refused, even stop;
// while stopped, stop is the one button accepted; forward play is refused while already playing
// but accepted from pause, reverse and fast forward. States and buttons are plain ints so that no
// further meta-type is needed.
void ShellLogicTest::transportAcceptance_data() {
    QTest::addColumn<int>("mirror");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("play refused while playing") << int(Play) << int(kIdForwardPlay) << false;
    QTest::newRow("play refused while stopped") << int(Stopped) << int(kIdForwardPlay) << false;
    QTest::newRow("play from reverse") << int(ReversePlay) << int(kIdForwardPlay) << true;
    QTest::newRow("play from pause") << int(Paused) << int(kIdForwardPlay) << true;
    QTest::newRow("play from fast forward") << int(FastForward) << int(kIdForwardPlay) << true;
    QTest::newRow("pause refused while stopped") << int(Stopped) << int(kIdPause) << false;
    QTest::newRow("pause while playing") << int(Play) << int(kIdPause) << true;
    QTest::newRow("reverse refused while stopped") << int(Stopped) << int(kIdReversePlay) << false;
    QTest::newRow("fast forward refused while stopped")
        << int(Stopped) << int(kIdFastForward) << false;
    QTest::newRow("step refused while stopped") << int(Stopped) << int(kIdStepBackward) << false;
    QTest::newRow("slow refused while stopped") << int(Stopped) << int(kIdSlowForward) << false;
    QTest::newRow("reverse while paused") << int(Paused) << int(kIdReversePlay) << true;
    QTest::newRow("step while playing") << int(Play) << int(kIdStepForward) << true;
    QTest::newRow("stop while stopped") << int(Stopped) << int(kIdStop) << true;
    QTest::newRow("nothing at the end") << int(AtEnd) << int(kIdStepForward) << false;
    QTest::newRow("nothing at the end: stop") << int(AtEnd) << int(kIdStop) << false;
}

void ShellLogicTest::transportAcceptance() {
    QFETCH(int, mirror);
    QFETCH(int, button);
    QFETCH(bool, accepted);
    // A fresh mirror for each row, so acceptance depends on the state set here and not on an
    // earlier row.
    CTransportMirror m;
    m.Set(PlaybackState(mirror));
    QCOMPARE(m.Accepts(button), accepted);
}

// A minute counts as recorded when one row has both a type mask and a slot byte for it. Masks from
// different rows for the same minute are combined.
void ShellLogicTest::minuteMapNeedsTypeAndFile() {
    test::FakeStoreCatalogue::DayMap day;
    day.Mark(0, 10, 5, 0x01);
    day.Mark(8, 10, 5, 0x20);     // the last row counts too, and ORs in
    day.Mark(3, 11, 0, 0x04, 0);  // a type without a file is not startable
    day.Mark(4, 12, 0, 0x00, 9);  // a file without a type neither
    const MinuteMap map = BuildMinuteMap(day.masks.data(), day.slotBytes.data());
    // The index is hour * 60 + minute, so 10:05 is entry 605; 0x01 from row 0 and 0x20 from row 8
    // make 0x21.
    QCOMPARE(int(map[10 * 60 + 5]), 0x21);
    QCOMPARE(int(map[11 * 60]), 0);
    QCOMPARE(int(map[12 * 60]), 0);
    // Counting the entries that are set also catches a mark that landed in a wrong minute, which
    // the three lookups above would miss.
    QCOMPARE(std::count_if(map.begin(), map.end(), [](std::uint8_t v) { return v != 0; }), 1);
}

void ShellLogicTest::recordedMinuteSearch_data() {
    QTest::addColumn<QDateTime>("from");  // fields only; the zone is the process's
    QTest::addColumn<bool>("forwards");
    QTest::addColumn<int>("types");
    QTest::addColumn<QDateTime>("expected");  // invalid: nothing found
    // Only the day varies: year and month stay January 2026, the month for which
    // recordedMinuteSearch() builds its maps.
    const auto t = [](int d, int h, int m) { return QDateTime(QDate(2026, 1, d), QTime(h, m)); };
    QTest::newRow("next minute same day") << t(10, 8, 0) << true << 0x25 << t(10, 8, 30);
    // Were the starting minute allowed as a result, repeating the search from the last hit would
    // never move on.
    QTest::newRow("the current minute is not a candidate")
        << t(10, 8, 30) << true << 0x25 << t(10, 23, 59);
    QTest::newRow("earlier minute same day") << t(10, 23, 0) << false << 0x25 << t(10, 8, 30);
    // 0x20 shares no bit with the 0x01 stored at 08:30, so the search goes past it to 23:59.
    QTest::newRow("type filter skips a minute") << t(10, 8, 0) << true << 0x20 << t(10, 23, 59);
    // The way from day 10 to day 31 leads over day 15, which is listed in the month but has an
    // empty map; the search has to carry on beyond it.
    QTest::newRow("on to a later day from midnight")
        << t(10, 23, 59) << true << 0x25 << t(31, 0, 0);
    // Going back, an earlier day is entered at its last minute. Day 2 has just 23:59 recorded, so
    // a search starting one minute too early there would find nothing.
    QTest::newRow("back to an earlier day from 23:59")
        << t(10, 8, 30) << false << 0x25 << t(2, 23, 59);
    // Day 31 is the last entry of the 31-byte month table, at index 30, where a limit one too low
    // would lose it.
    QTest::newRow("day 31 is searched") << t(20, 0, 0) << true << 0x01 << t(31, 0, 0);
    QTest::newRow("nothing before the first") << t(2, 23, 59) << false << 0x25 << QDateTime();
    // No map contains 0x04, so the search runs through the marked days and has to end
    // empty-handed.
    QTest::newRow("nothing of that type") << t(1, 0, 0) << true << 0x04 << QDateTime();
}

void ShellLogicTest::recordedMinuteSearch() {
    QFETCH(QDateTime, from);
    QFETCH(bool, forwards);
    QFETCH(int, types);
    QFETCH(QDateTime, expected);
    // January 2026: day 2 at 23:59, day 10 at 08:30 and 23:59 (an emergency), day 31
    // at 00:00. Day 15 has a day map with nothing startable.
    std::map<int, MinuteMap> days;
    // operator[] creates a day's map with all its minutes zero, so the entries not assigned below
    // count as unrecorded.
    days[2][23 * 60 + 59] = 0x01;
    days[10][8 * 60 + 30] = 0x01;
    days[10][23 * 60 + 59] = 0x20;
    days[31][0] = 0x01;
    days[15] = MinuteMap{};
    std::uint8_t monthDays[31] = {};
    // Days are numbered from 1, the table from 0. Day 15 is marked too, although its map is empty,
    // and for that its entry must exist before this loop.
    for (const auto& [day, map] : days) monthDays[day - 1] = 1;
    const CalendarTime start{from.date().year(), from.date().month(),  from.date().day(),
                             from.time().hour(), from.time().minute(), 0};
    // The search reads the month table first-hand and gets minute maps through the callback, which
    // returns a copy of the map for the day asked.
    const auto found = FindRecordedMinute(start, forwards, monthDays, std::uint32_t(types),
                                          [&](int day) { return days[day]; });
    // An invalid expected time stands for "nothing found"; the slot must return here, as there is
    // no result to take apart below.
    if (!expected.isValid()) {
        QVERIFY(!found);
        return;
    }
    QVERIFY(found);
    const auto c = ToCalendar(*found);
    // Both sides are built from calendar fields in the same local zone, so the zone cancels out.
    // The expected times have second 0, so a hit must be the start of its minute.
    QCOMPARE(QDateTime(QDate(c->year, c->month, c->day), QTime(c->hour, c->minute, c->second)),
             expected);
}

// Texts come out of fields that need not be terminated; the last byte of a field is not taken as
// text, whatever it holds.
void ShellLogicTest::gpsTextsAreCutToTheirFields() {
    SideData block;
    block.gpsValid = 1;
    SetText(block.latitude, "3723.246599");                     // 11 characters: kept whole
    std::memset(block.longitude, '9', sizeof block.longitude);  // not terminated
    SetText(block.heading, "2705");                             // fills all four bytes
    const GpsTextRecord r = GpsTextRecord::FromBlock(block);
    QCOMPARE(QString::fromStdString(r.latitude), QStringLiteral("3723.246599"));
    // A field full of nines gives eleven of them: reading stops at the field's end instead of
    // running on into the next member.
    QCOMPARE(QString::fromStdString(r.longitude), QStringLiteral("99999999999"));
    // The fourth character gives way, so "2705" becomes "270".
    QCOMPARE(QString::fromStdString(r.heading), QStringLiteral("270"));
}

// Values written through the store are read back twice, through the store itself and through a
// plain QSettings, which shows the group and file they really end up in.
void ShellLogicTest::settingsLiveUnderTheApplicationKey() {
    QTemporaryDir home;
    // The path must be redirected before the first QSettings object is made, since Qt does not
    // apply it to existing ones.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    CSettingsStore::SetRegistryKey(QStringLiteral("TaviPlayer"));
    CSettingsStore store;
    QCOMPARE(store.GetInt(QStringLiteral("Options"), QStringLiteral("Overlay"), 7), 7);
    // Zero is written on purpose: read back with a default of 7 it must still give 0, so a stored
    // zero is told apart from a missing value.
    store.WriteInt(QStringLiteral("Options"), QStringLiteral("Overlay"), 0);
    store.WriteString(QStringLiteral("Tavi_CFG"), QStringLiteral("SnapshotPath"),
                      QStringLiteral("/home/u/Pictures"));
    QCOMPARE(store.GetInt(QStringLiteral("Options"), QStringLiteral("Overlay"), 7), 0);

    // The section name becomes a QSettings group, hence the key "Tavi_CFG/SnapshotPath".
    QSettings raw(QStringLiteral("TaviPlayer"), QStringLiteral("TaviPlayer"));
    QCOMPARE(raw.value(QStringLiteral("Tavi_CFG/SnapshotPath")).toString(),
             QStringLiteral("/home/u/Pictures"));
    // Shows that the redirection took effect and the values went into the temporary folder rather
    // than the user's settings.
    QVERIFY2(raw.fileName().startsWith(home.path() + QStringLiteral("/TaviPlayer/")),
             qPrintable(raw.fileName()));
}

void ShellLogicTest::messagesFromAnotherThreadArriveInOrderWithTheirOwnBlocks() {
    // Created on the test's own thread, so events posted to it from the sender wait in this
    // thread's queue until processEvents().
    Receiver receiver;
    const CMessagePoster poster(&receiver);
    std::thread sender([&] {
        SideData block;  // one buffer, reused for every message like the play thread's
        for (int second = 0; second < 3; ++second) {
            // Overwrites the buffer while earlier messages are still queued; each message needs
            // its own copy for speed to arrive as 100, 101 and 102.
            block.speed = std::uint16_t(100 + second);
            poster.PostBlock(kWmUser + 200, block);
            poster.Post(kWmUser + 210, second);
        }
    });
    // After the join all six messages are queued and the sender's buffer is gone, so nothing
    // delivered below may still refer to it.
    sender.join();
    QCoreApplication::processEvents();
    QCOMPARE(receiver.messages.size(), std::size_t(6));
    // Each round posts a block and then a number, giving the order block, 0, block, 1, block, 2;
    // index 3 is the number of the second round.
    QCOMPARE(receiver.messages[3], (std::pair<unsigned, std::int64_t>(kWmUser + 210, 1)));
    QCOMPARE(receiver.blocks.size(), std::size_t(3));
    QCOMPARE(int(receiver.blocks[0].speed), 100);
    QCOMPARE(int(receiver.blocks[2].speed), 102);
    // The distance from kWmUser is kept as the distance from QEvent::User, so different message
    // numbers stay different event types.
    QCOMPARE(CPostedMessage::TypeOf(kWmUser + 501), QEvent::Type(QEvent::User + 501));
}

TAVI_WIDGET_TEST_MAIN(ShellLogicTest)
#include "shell_logic_test.moc"
