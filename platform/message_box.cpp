/*
 * Shows a warning box titled with the application's display name; exec() returns only once it is
 * closed.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace tavi {

void CMessageBox::Show(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, owner);
    box.exec();
}

}  // namespace tavi
