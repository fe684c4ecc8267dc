#pragma once
// Message boxes with an OK button. Windows hold one of these by reference, so tests
// can hand them a recorder instead of a real box that would wait for a click.

#include <QString>

class QWidget;

namespace tavi {

class CMessageBox {
public:
    virtual ~CMessageBox() = default;
    virtual void Show(QWidget* owner, const QString& text);
    // The same with a caption of its own in place of the program's name.
    virtual void ShowWithCaption(QWidget* owner, const QString& caption, const QString& text);
    // A box that reports something done (information icon, not a warning).
    virtual void ShowInformation(QWidget* owner, const QString& text);
};

}  // namespace tavi
