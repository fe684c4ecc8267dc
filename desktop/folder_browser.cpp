/*
 * Opens Qt's folder dialog at the start folder and turns a cancelled choice into an empty
 * optional.
 */
#include "desktop/folder_browser.h"

#include <QFileDialog>
#include <QFileInfo>

namespace tavi {

std::optional<QString> CFolderBrowser::Browse(QWidget* owner, const QString& title) {
    // Checked at each call, as the folder may vanish after it was set.
    const QString start = QFileInfo(startFolder_).isDir() ? startFolder_ : QString();
    const QString folder =
        QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

}  // namespace tavi
