#include "app/x_skin_button.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace tavi {
namespace {

// Switch-on order across all buttons: a turn-off request is only as new as the
// switch-on that sent it.
std::uint64_t g_switchOns = 0;

// A radio sibling's request to switch off. A button switched on after the request was
// sent keeps its state: with two switch-ons in quick succession the later one wins,
// and a button the window marks while requests are still on their way keeps its mark.
class TurnOffRequest : public QEvent {
public:
    static QEvent::Type Type() {
        static const int type = QEvent::registerEventType();
        return QEvent::Type(type);
    }
    explicit TurnOffRequest(std::uint64_t sentAt) : QEvent(Type()), sentAt_(sentAt) {}
    std::uint64_t SentAt() const { return sentAt_; }

private:
    std::uint64_t sentAt_;
};

QPixmap LoadPicture(int id) {
    if (id == 0) return {};
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(id));
}

// The face tinted over its own opaque pixels only, so transparent corners stay clear.
QPixmap Tinted(const QPixmap& face, const QColor& tint) {
    QPixmap out = face;
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(out.rect(), tint);
    return out;
}

}  // namespace

CxSkinButton::CxSkinButton(Kind kind, int group, QWidget* parent)
    : QAbstractButton(parent), kind_(kind), group_(group) {
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, false);
    // Keys belong to the window's shortcuts: a button clicked last must not take them.
    setFocusPolicy(Qt::NoFocus);
}

void CxSkinButton::LoadSkinBitmaps(int upId, int downId) {
    upBitmap_ = LoadPicture(upId);
    disabledBitmap_ = upBitmap_;
    downBitmap_ = LoadPicture(downId);
    singleFace_ = upId != 0 && upId == downId;
    update();
}

void CxSkinButton::SetToolTipText(const QString& text) { setToolTip(text); }

QSize CxSkinButton::sizeHint() const {
    return upBitmap_.isNull() ? QSize(30, 30) : upBitmap_.size();
}

void CxSkinButton::SetCheck(bool on) {
    checkState_ = kind_ != PushButton && on;
    if (checkState_) switchedOnAt_ = ++g_switchOns;
    if (kind_ == RadioButton && checkState_) AskGroupToTurnOff();
    update();
}

void CxSkinButton::AskGroupToTurnOff() {
    if (!parentWidget()) return;
    const auto siblings = parentWidget()->findChildren<CxSkinButton*>(Qt::FindDirectChildrenOnly);
    for (CxSkinButton* other : siblings) {
        if (other != this && other->group_ == group_)
            QCoreApplication::postEvent(other, new TurnOffRequest(switchedOnAt_));
    }
}

bool CxSkinButton::event(QEvent* e) {
    if (e->type() == TurnOffRequest::Type()) {
        if (checkState_ && switchedOnAt_ < static_cast<TurnOffRequest*>(e)->SentAt()) {
            checkState_ = false;
            update();
        }
        return true;
    }
    return QAbstractButton::event(e);
}

const QPixmap& CxSkinButton::Face() const {
    if (!isEnabled()) return disabledBitmap_;
    if (isDown() || checkState_) return downBitmap_;
    return upBitmap_;
}

void CxSkinButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPixmap& face = Face();
    const bool pressedLook = isEnabled() && (isDown() || checkState_);
    if (face.isNull()) {
        p.fillRect(rect(), palette().color(QPalette::Button));
    } else if (pressedLook && singleFace_) {
        // One picture for both states: press it in by darkening it.
        p.drawPixmap(0, 0, Tinted(face, QColor(0, 0, 0, 90)));
    } else if (hover_ && isEnabled() && !pressedLook) {
        p.drawPixmap(0, 0, Tinted(face, QColor(255, 255, 255, 26)));
    } else {
        p.drawPixmap(0, 0, face);
    }

    if (text().isEmpty()) return;
    const QRect box = rect().adjusted(2, 0, -2, 0);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    if (!isEnabled()) {
        p.setPen(palette().color(QPalette::Highlight));
        p.drawText(box, flags, text());
        p.setPen(palette().color(QPalette::Disabled, QPalette::ButtonText));
        p.drawText(box.translated(-1, -1), flags, text());
    } else {
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(isDown() ? box.translated(1, 1) : box, flags, text());
    }
}

void CxSkinButton::enterEvent(QEnterEvent* e) {
    if (!isDown() && !hover_) {
        hover_ = true;
        update();
    }
    QAbstractButton::enterEvent(e);
}

void CxSkinButton::leaveEvent(QEvent* e) {
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void CxSkinButton::mouseMoveEvent(QMouseEvent* e) {
    // While held, the base class shows the button pushed exactly while the pointer is
    // over it. Otherwise the pointer is resting on it.
    if (!(e->buttons() & Qt::LeftButton) && !hover_ && rect().contains(e->position().toPoint())) {
        hover_ = true;
        update();
    }
    QAbstractButton::mouseMoveEvent(e);
}

void CxSkinButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        // Other buttons do nothing here, and do not fall through to the window behind.
        e->accept();
        return;
    }
    hover_ = false;
    QAbstractButton::mousePressEvent(e);
}

void CxSkinButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && isDown() && rect().contains(e->position().toPoint()))
        ApplyClickToCheck();
    QAbstractButton::mouseReleaseEvent(e);
}

void CxSkinButton::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click counts as a second click. Depending on the platform the second
    // press may already have arrived on its own.
    if (e->button() == Qt::LeftButton && !isDown()) {
        mousePressEvent(e);
        return;
    }
    e->accept();
}

void CxSkinButton::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) ApplyClickToCheck();
    QAbstractButton::keyPressEvent(e);
}

void CxSkinButton::focusOutEvent(QFocusEvent* e) {
    if (isDown()) setDown(false);
    QAbstractButton::focusOutEvent(e);
}

void CxSkinButton::Press() {
    if (!isEnabled()) return;
    ApplyClickToCheck();
    click();
}

void CxSkinButton::ApplyClickToCheck() {
    if (kind_ == CheckBox) SetCheck(!checkState_);
    if (kind_ == RadioButton) SetCheck(true);
}

}  // namespace tavi
