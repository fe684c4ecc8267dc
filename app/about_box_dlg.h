#pragma once
// The About box: product name, version and build.

#include <QDialog>

class QLabel;

namespace tavi {

class CAboutBoxDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kProductWord = "Tavi";
    static constexpr const char* kVersion = "1.03.01";
    static constexpr const char* kUpdateYear = "2016";
    static constexpr const char* kBuild = "0826";

    explicit CAboutBoxDlg(QWidget* parent);

    QString VersionText() const;
    QString UpdateText() const;
    // "tavi-player VERSION", the line `tavi-player --version` prints.
    QString ProgramVersionText() const;

private:
    QLabel* version_;
    QLabel* program_ = nullptr;
    QLabel* update_;
};

}  // namespace tavi
