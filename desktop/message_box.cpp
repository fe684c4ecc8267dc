/*
 * Builds each box on the stack and runs it modally, so a call returns only once the user has
 * dismissed the box. The two warning forms share one path and differ only in the caption.
 */
#include "desktop/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace tavi {

void CMessageBox::Show(QWidget* owner, const QString& text) {
    ShowWithCaption(owner, QApplication::applicationDisplayName(), text);
}

void CMessageBox::ShowWithCaption(QWidget* owner, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, owner);
    box.exec();
}

}  // namespace tavi

namespace tavi {

void CMessageBox::ShowInformation(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, owner);
    box.exec();
}

}  // namespace tavi
