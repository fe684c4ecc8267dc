#pragma once
// A button that paints itself from two skin pictures (up, and pressed or switched on)
// while keeping the behaviour of the push button, check box or radio button it stands
// for. Radio buttons of one group turn each other off through posted requests.

#include <QAbstractButton>
#include <QPixmap>

#include <cstdint>

namespace tavi {

class CxSkinButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Kind { PushButton = 0, CheckBox = 2, RadioButton = 4 };

    // Radio buttons with the same group number under the same parent form one group.
    CxSkinButton(Kind kind, int group, QWidget* parent);

    // Loads the pictures :/bitmaps/<id>.png; id 0 leaves the face empty. The up
    // picture also serves as the disabled face.
    void LoadSkinBitmaps(int upId, int downId);
    void SetToolTipText(const QString& text);

    // Switches a check box or radio button on or off. A push button stays off. A radio
    // button being switched on asks the rest of its group to switch off.
    void SetCheck(bool on);
    bool GetCheck() const { return checkState_; }
    // What a click does, for callers other than the mouse: the check state changes as
    // on a release over the button, then the button reports the click.
    void Press();

    bool IsHovered() const { return hover_; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    // What a release over the button (or the space key) does to the check state.
    void ApplyClickToCheck();
    void AskGroupToTurnOff();
    const QPixmap& Face() const;

    const Kind kind_;
    const int group_;
    bool checkState_ = false;
    std::uint64_t switchedOnAt_ = 0;  // when it was last switched on, in switch-on order
    bool hover_ = false;
    bool singleFace_ = false;  // up and pressed share one picture
    QPixmap upBitmap_;
    QPixmap downBitmap_;
    QPixmap disabledBitmap_;
};

}  // namespace tavi
