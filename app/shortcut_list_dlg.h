#pragma once
// The list of keyboard shortcuts (F1): keys on the left, what they do on the right.

#include <QDialog>

namespace tavi {

class CShortcutListDlg : public QDialog {
    Q_OBJECT
public:
    explicit CShortcutListDlg(QWidget* parent);

    // The list as shown, one "keys: description" line per row.
    QStringList Rows() const { return rows_; }

private:
    QStringList rows_;
};

}  // namespace tavi
