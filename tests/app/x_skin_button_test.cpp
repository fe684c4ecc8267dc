// Skin buttons: check and radio behaviour, pressing and dragging, keys, double clicks
// and the faces they show.

#include <QCursor>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <vector>

#include "app/x_skin_button.h"
#include "widget_test_main.h"

using tavi::CxSkinButton;

namespace {

// A parent window with one radio group of six buttons in a row, a check box and a
// push button, skinned like the channel keys.
struct Panel {
    // Owns the buttons as well: they are its children, so Qt deletes them with it, and the raw
    // pointers below are valid as long as the panel lives.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::vector<CxSkinButton*> radios;
    CxSkinButton* check = nullptr;
    CxSkinButton* push = nullptr;

    // Radios get group 1, the check box and push button group 0. All buttons are 30 by 30, so (15,
    // 15) is the middle of each and y = 60 lies outside it, in the button's own coordinates.
    Panel() {
        // Away from the pointer, so no button starts out lit.
        QCursor::setPos(0, 0);
        window->setGeometry(100, 100, 300, 100);
        for (int i = 0; i < 6; ++i) {
            auto* b = new CxSkinButton(CxSkinButton::RadioButton, 1, window.get());
            // The first picture is the face at rest, the second the pressed one, as faces()
            // checks.
            b->LoadSkinBitmaps(172, 173);
            b->setGeometry(i * 30, 0, 30, 30);
            radios.push_back(b);
        }
        check = new CxSkinButton(CxSkinButton::CheckBox, 0, window.get());
        check->LoadSkinBitmaps(208, 207);
        check->setGeometry(0, 40, 30, 30);
        push = new CxSkinButton(CxSkinButton::PushButton, 0, window.get());
        push->LoadSkinBitmaps(182, 183);
        push->setGeometry(40, 40, 30, 30);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }

    // States in the order of the row, so that one comparison covers the whole group and also shows
    // a wrong button being on.
    std::vector<bool> RadioChecks() const {
        std::vector<bool> out;
        for (auto* b : radios) out.push_back(b->GetCheck());
        return out;
    }
};

// Reads the picture from the compiled-in resources, which main() registers before the tests run.
// It is converted to the format Look() uses, because QImage treats images of different formats as
// unequal.
QImage Face(int id) {
    return QImage(QStringLiteral(":/bitmaps/%1.png").arg(id))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What the button looks like, composed on a transparent background like its face.
QImage Look(QWidget* button) {
    QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and pixels the button leaves untouched would make
    // comparisons fail at random.
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, so transparent parts of a face stay
    // transparent as in the picture file.
    button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Delivers a left-button event straight to the widget and returns after it has been handled, so
// state can be checked on the next line. The real pointer does not move. The held argument is the
// state after the event: left during press and drag, none on release.
void Send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons held) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

// Each test builds its own Panel and drives it through SetCheck() or synthetic events. Turning off
// the rest of a radio group happens through posted requests, so tests that look at the group call
// processEvents() first.
class SkinButtonTest : public QObject {
    Q_OBJECT
private slots:
    void pressDragRelease_data();
    void pressDragRelease();
    void setCheckTurnsGroupOffThroughPostedRequests();
    void outdatedTurnOffRequestKeepsLaterMark();
    void pushButtonNeverChecks();
    void spaceKey_data();
    void spaceKey();
    void doubleClickIsTwoClicks_data();
    void doubleClickIsTwoClicks();
    void faces();
    void hoverTracksPointer();
    void rightPressStaysWithTheButton();
};

void SkinButtonTest::pressDragRelease_data() {
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<bool>("dragOffFirst");
    QTest::addColumn<bool>("turnedOn");
    QTest::addColumn<int>("clicks");
    QTest::newRow("released on it") << QPoint(15, 15) << false << true << 1;
    // (15, 60) is below the 30 pixel high button, so the press is cancelled: no click and no
    // change of the mark.
    QTest::newRow("dragged off and released outside") << QPoint(15, 60) << true << false << 0;
    QTest::newRow("dragged off and back on") << QPoint(15, 15) << true << true << 1;
}

void SkinButtonTest::pressDragRelease() {
    QFETCH(QPoint, releaseAt);
    QFETCH(bool, dragOffFirst);
    QFETCH(bool, turnedOn);
    QFETCH(int, clicks);
    Panel panel;
    // Another radio is on beforehand, so that a cancelled press shows as the mark staying at 0 and
    // not merely as nothing being on.
    panel.radios[0]->SetCheck(true);
    // Delivers the requests posted by SetCheck() now, or they would mix with those of the press
    // under test.
    QCoreApplication::processEvents();
    CxSkinButton* b = panel.radios[2];
    QSignalSpy clicked(b, &QAbstractButton::clicked);

    Send(b, QEvent::MouseButtonPress, QPoint(15, 15), Qt::LeftButton);
    QVERIFY(b->isDown());
    if (dragOffFirst) {
        Send(b, QEvent::MouseMove, QPoint(15, 60), Qt::LeftButton);
        QVERIFY2(!b->isDown(), "looks pushed only while the pointer is over it");
    }
    Send(b, QEvent::MouseMove, releaseAt, Qt::LeftButton);
    // The pushed look follows the pointer in both directions: it comes back when the drag returns
    // to the button.
    QCOMPARE(b->isDown(), b->rect().contains(releaseAt));
    Send(b, QEvent::MouseButtonRelease, releaseAt, Qt::NoButton);
    QCoreApplication::processEvents();

    std::vector<bool> expected(6, false);
    // Exactly one radio may be on: the third after a completed click, else still the first.
    expected[turnedOn ? 2 : 0] = true;
    QCOMPARE(panel.RadioChecks(), expected);
    QCOMPARE(clicked.size(), clicks);
}

void SkinButtonTest::setCheckTurnsGroupOffThroughPostedRequests() {
    Panel panel;
    panel.radios[0]->SetCheck(true);
    // Until the requests are delivered, radios 0 and 4 are both on; the processing that follows
    // leaves 4.
    panel.radios[4]->SetCheck(true);
    QCoreApplication::processEvents();
    panel.radios[2]->SetCheck(true);
    // The others hear about it only when the posted requests are delivered.
    QVERIFY(panel.radios[4]->GetCheck());
    QCoreApplication::processEvents();
    QCOMPARE(panel.RadioChecks(), (std::vector<bool>{false, false, true, false, false, false}));
    QVERIFY2(!panel.check->GetCheck(), "a button of another group is not touched");
}

void SkinButtonTest::outdatedTurnOffRequestKeepsLaterMark() {
    // A click switches a radio on (posting requests to its group), then the window
    // marks another one before those requests arrive: the later mark must survive.
    Panel panel;
    // Turning 1 on queues a request that would switch 5 off. By the time it arrives 1 is off again
    // and 5 carries the mark; obeying it would leave the whole group off.
    panel.radios[1]->SetCheck(true);
    panel.radios[1]->SetCheck(false);
    panel.radios[5]->SetCheck(true);
    QCoreApplication::processEvents();
    QCOMPARE(panel.RadioChecks(), (std::vector<bool>{false, false, false, false, false, true}));
}

void SkinButtonTest::pushButtonNeverChecks() {
    Panel panel;
    // Neither a direct call nor a click may leave a mark on a push button; the request is simply
    // ignored.
    panel.push->SetCheck(true);
    QVERIFY(!panel.push->GetCheck());
    QTest::mouseClick(panel.push, Qt::LeftButton);
    QVERIFY(!panel.push->GetCheck());
}

void SkinButtonTest::spaceKey_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");
    QTest::newRow("check box off") << int(CxSkinButton::CheckBox) << false << true;
    QTest::newRow("check box on") << int(CxSkinButton::CheckBox) << true << false;
    QTest::newRow("radio off") << int(CxSkinButton::RadioButton) << false << true;
    // Space cannot turn a radio off, as that would leave its group without a mark, yet it still
    // counts as a click.
    QTest::newRow("radio on stays on") << int(CxSkinButton::RadioButton) << true << true;
    QTest::newRow("push button") << int(CxSkinButton::PushButton) << false << false;
}

void SkinButtonTest::spaceKey() {
    QFETCH(int, kind);
    QFETCH(bool, before);
    QFETCH(bool, after);
    Panel panel;
    CxSkinButton* b = kind == CxSkinButton::CheckBox     ? panel.check
                      : kind == CxSkinButton::PushButton ? panel.push
                                                         : panel.radios[3];
    b->SetCheck(before);
    QSignalSpy clicked(b, &QAbstractButton::clicked);
    b->setFocus();
    // Sends press and release of the key; the click count of one below holds for every kind of
    // button, whether or not its mark changes.
    QTest::keyClick(b, Qt::Key_Space);
    QCoreApplication::processEvents();
    QCOMPARE(b->GetCheck(), after);
    QCOMPARE(clicked.size(), 1);
}

void SkinButtonTest::doubleClickIsTwoClicks_data() {
    QTest::addColumn<bool>("secondPressDelivered");
    // Some platforms deliver press, release, double click, release; others also send
    // the second press before the double click.
    QTest::newRow("double click replaces the second press") << false;
    QTest::newRow("second press arrives as well") << true;
}

// Sends the events of two quick clicks and expects two clicks in both orders. When the second
// press comes as well, press and double click arrive without a release between them and must count
// as one press, not two.
void SkinButtonTest::doubleClickIsTwoClicks() {
    QFETCH(bool, secondPressDelivered);
    Panel panel;
    QSignalSpy clicked(panel.push, &QAbstractButton::clicked);
    const QPoint at(15, 15);
    Send(panel.push, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(panel.push, QEvent::MouseButtonRelease, at, Qt::NoButton);
    if (secondPressDelivered) Send(panel.push, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(panel.push, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    Send(panel.push, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QCOMPARE(clicked.size(), 2);

    // The check box takes the second click as a second toggle.
    QSignalSpy toggles(panel.check, &QAbstractButton::clicked);
    Send(panel.check, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(panel.check, QEvent::MouseButtonRelease, at, Qt::NoButton);
    if (secondPressDelivered) Send(panel.check, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(panel.check, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    Send(panel.check, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QCOMPARE(toggles.size(), 2);
    // The first click turned the box on and the second off again, so a lost or doubled click would
    // show here too.
    QVERIFY(!panel.check->GetCheck());
}

void SkinButtonTest::faces() {
    Panel panel;
    CxSkinButton* b = panel.radios[0];
    // If both pictures were the same, the comparisons below would pass whatever the button drew.
    QVERIFY2(Face(172) != Face(173), "the up and pressed pictures differ");
    QCOMPARE(Look(b), Face(172));
    b->SetCheck(true);
    QCOMPARE(Look(b), Face(173));
    b->setEnabled(false);
    // Disabled wins over checked: the resting face is shown although the mark is still on.
    QCOMPARE(Look(b), Face(172));
    b->setEnabled(true);
    b->SetCheck(false);
    Send(b, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    QCOMPARE(Look(b), Face(173));
    // Released below the button, so no click follows and the mark stays off; otherwise the pressed
    // face would remain.
    Send(b, QEvent::MouseButtonRelease, QPoint(5, 50), Qt::NoButton);
    QCOMPARE(Look(b), Face(172));

    // A face that cannot be loaded is drawn as a plain button-coloured rectangle.
    CxSkinButton bare(CxSkinButton::PushButton, 0, panel.window.get());
    bare.resize(10, 10);
    bare.LoadSkinBitmaps(0, 0);
    QCOMPARE(Look(&bare).pixelColor(5, 5), bare.palette().color(QPalette::Button));
}

void SkinButtonTest::hoverTracksPointer() {
    Panel panel;
    CxSkinButton* b = panel.push;
    const QImage up = Look(b);
    // Enter and leave are sent by hand because the real pointer is kept away from the panel.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(b, &enter);
    QVERIFY(b->IsHovered());
    QVERIFY2(Look(b) != up, "a button under the pointer is lit");
    Send(b, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    QVERIFY2(!b->IsHovered(), "a press ends the hover");
    Send(b, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
    // A move with no button held is enough to light it again; the pointer never left, so no second
    // enter event would come.
    Send(b, QEvent::MouseMove, QPoint(6, 6), Qt::NoButton);
    QVERIFY2(b->IsHovered(), "the next move over it lights it again");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b, &leave);
    QVERIFY(!b->IsHovered());
    QCOMPARE(Look(b), up);
}

void SkinButtonTest::rightPressStaysWithTheButton() {
    // The window behind opens its About box on right presses; a button takes its own.
    Panel panel;
    // Built by hand because Send() always uses the left button.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5),
                      panel.push->mapToGlobal(QPointF(5, 5)), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(panel.push, &press);
    // Qt passes an ignored mouse press on to the parent widget; accepting it is what keeps the
    // press from the window behind.
    QVERIFY(press.isAccepted());
    QVERIFY(!panel.push->isDown());
}

TAVI_WIDGET_TEST_MAIN(SkinButtonTest)
#include "x_skin_button_test.moc"
