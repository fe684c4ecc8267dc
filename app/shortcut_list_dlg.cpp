/*
 * Fills the dialog once, in the constructor. The shortcut table is first folded into rows by
 * description; each row then gives two labels in the grid and one line in rows_, so Rows() matches
 * what is shown.
 */
#include "app/shortcut_list_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QVBoxLayout>

#include <map>

#include "app/keyboard_shortcuts.h"

namespace tavi {

CShortcutListDlg::CShortcutListDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Shortcut List"));
    setWindowTitle(tr("Keyboard shortcuts"));

    // Keys that do the same thing share one row ("0, Tab").
    std::vector<std::pair<QString, QString>> rows;
    for (const KeyboardShortcut& s : KeyboardShortcuts()) {
        const QString description = QString::fromLatin1(s.description);
        // A row keeps the place where its description first occurred, so the table's order is the
        // list's order.
        auto same = std::find_if(rows.begin(), rows.end(),
                                 [&](const auto& row) { return row.second == description; });
        if (same != rows.end()) {
            same->first += QStringLiteral(", ") + KeysText(s);
        } else {
            rows.emplace_back(KeysText(s), description);
        }
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    int r = 0;
    for (const auto& [keys, description] : rows) {
        // The label reads its text as HTML, so a key such as "<" must be escaped.
        auto* keyLabel = new QLabel(QStringLiteral("<b>%1</b>").arg(keys.toHtmlEscaped()));
        grid->addWidget(keyLabel, r, 0);
        grid->addWidget(new QLabel(description), r, 1);
        rows_ << keys + QStringLiteral(": ") + description;
        ++r;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Close has the reject role, so the button box reports it through rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

}  // namespace tavi
