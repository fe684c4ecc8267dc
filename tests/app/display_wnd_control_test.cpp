// The adapter onto the real playback engine: screen points to tiles through the
// playback area's place on screen, layouts, and the engine's messages arriving at the
// window as events with their own copy of the side data.

#include <QTest>
#include <QWidget>

#include <memory>

#include "app/display_wnd_control.h"
#include "app/window_message_sink.h"
#include "desktop/posted_message.h"
#include "playback/window_messages.h"
#include "store/basket_manager.h"
#include "widget_test_main.h"

using namespace tavi;

namespace {

// Runs the adapter and its message sink with real widgets and a real event loop. Receiver takes
// the window's place as the target of the poster: it notes each posted message and copies the side
// data, since the event is deleted after delivery, and passes other events on to QObject. One test
// maps points of the area to the screen and asks the control which channel lies there, before and
// after the window moves. The other posts through the sink and checks that nothing arrives until
// events are processed.
class Receiver : public QObject {
public:
    std::vector<unsigned> messages;
    std::vector<SideData> blocks;
    bool event(QEvent* e) override {
        const CPostedMessage* m = CPostedMessage::From(e);
        if (!m) return QObject::event(e);
        messages.push_back(m->Message());
        if (m->Block()) blocks.push_back(*m->Block());
        return true;
    }
};

}  // namespace

class DisplayWndControlTest : public QObject {
    Q_OBJECT
private slots:
    void screenPointsFindTheirTiles_data();
    void screenPointsFindTheirTiles();
    void engineMessagesArriveAsEvents();
};

// The rows sit on the edges of the tiles. In the 600 x 300 area y = 199 is still the upper row and
// y = 200 already the bottom one, while y = 300 is outside and gives -1. In single view any point
// inside belongs to channel 3.
void DisplayWndControlTest::screenPointsFindTheirTiles_data() {
    QTest::addColumn<QPoint>("at");  // in the area, which is 600 x 300
    QTest::addColumn<int>("sixTiles");
    QTest::addColumn<int>("single");  // channel 3 alone
    QTest::newRow("top left") << QPoint(5, 5) << 0 << 3;
    QTest::newRow("top right") << QPoint(599, 199) << 1 << 3;
    QTest::newRow("bottom row, first") << QPoint(0, 200) << 2 << 3;
    QTest::newRow("bottom row, last") << QPoint(599, 299) << 5 << 3;
    QTest::newRow("left of the area") << QPoint(-1, 100) << -1 << -1;
    QTest::newRow("below the area") << QPoint(100, 300) << -1 << -1;
}

void DisplayWndControlTest::screenPointsFindTheirTiles() {
    QFETCH(QPoint, at);
    QFETCH(int, sixTiles);
    QFETCH(int, single);
    QWidget window;
    window.setGeometry(140, 90, 800, 500);
    auto* area = new CPlaybackArea(&window);
    area->setGeometry(37, 51, 600, 300);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    Receiver receiver;
    CBasketManager store;
    CDisplayWndControl control(*area, CMessagePoster(&receiver), store);
    control.Resize(area->width(), area->height());

    const QPoint global = area->mapToGlobal(at);
    QCOMPARE(control.ChannelAt(global.x(), global.y()), sixTiles);
    // The window moved since: the answer follows the area to its new place.
    window.move(300, 200);
    // Lets the move take effect before the point is mapped again.
    QCoreApplication::processEvents();
    const QPoint moved = area->mapToGlobal(at);
    QCOMPARE(control.ChannelAt(moved.x(), moved.y()), sixTiles);

    // The selection comes first, since the single layout then shows that channel.
    control.SelectChannel(3);
    control.Relayout(kLayoutSingle);
    QCOMPARE(control.LayoutCode(), kLayoutSingle);
    QCOMPARE(control.SelectedChannel(), 3);
    QCOMPARE(control.ChannelAt(moved.x(), moved.y()), single);
    control.Relayout(kLayoutSix);
    // Returning to six tiles drops the selection of channel 3.
    QCOMPARE(control.SelectedChannel(), 0);
}

void DisplayWndControlTest::engineMessagesArriveAsEvents() {
    Receiver receiver;
    CWindowMessageSink sink{CMessagePoster(&receiver)};
    auto block = std::make_unique<SideData>();
    block->speed = 61;
    // The sink takes over the block, so the sender keeps no pointer to it.
    sink.Post(WM_SIDE_DATA, 0, std::move(block));
    sink.Post(WM_PLAYBACK_ENDED, 0, nullptr);
    QVERIFY2(receiver.messages.empty(), "nothing is delivered before the event loop runs");
    QCoreApplication::processEvents();
    // Messages arrive in the order they were posted, and only the first one carried a block.
    QCOMPARE(receiver.messages, (std::vector<unsigned>{WM_SIDE_DATA, WM_PLAYBACK_ENDED}));
    QCOMPARE(int(receiver.blocks.at(0).speed), 61);
}

TAVI_WIDGET_TEST_MAIN(DisplayWndControlTest)
#include "display_wnd_control_test.moc"
