/*
 * Asks for a folder with Qt's directory dialog and turns the empty string of a cancelled dialog
 * into nullopt.
 */
#include "platform/folder_browser.h"

#include <QFileDialog>

namespace tavi {

std::optional<QString> CFolderBrowser::Browse(QWidget* owner, const QString& title) {
    const QString folder = QFileDialog::getExistingDirectory(
        owner, title, QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

}  // namespace tavi
