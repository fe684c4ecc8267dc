/*
 * Places a picture, three labels and a button at absolute coordinates in a window of fixed size.
 * The constructor fills the labels from the constants of the class and the program version, and
 * the accessors read the texts back from the labels. The widgets are children of the dialog, which
 * deletes them with itself.
 */
#include "app/about_box_dlg.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "base/program_version.h"

namespace tavi {

CAboutBoxDlg::CAboutBoxDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("%1 Player").arg(kProductWord));
    setFixedSize(392, 100);

    auto* icon = new QLabel(this);
    // Going through QIcon gives a pixmap of at most 32 by 32, so that it fits the label's square.
    icon->setPixmap(QIcon(QStringLiteral(":/bitmaps/128.png")).pixmap(32, 32));
    icon->setGeometry(8, 16, 32, 32);

    version_ = new QLabel(QStringLiteral("%1 Player Version %2").arg(kProductWord, kVersion), this);
    version_->setObjectName(QStringLiteral("version"));
    version_->setGeometry(45, 14, 200, 18);
    update_ =
        new QLabel(QStringLiteral("Latest Update %1. Build %2").arg(kUpdateYear, kBuild), this);
    update_->setObjectName(QStringLiteral("update"));
    update_->setGeometry(45, 38, 200, 18);

    // The program's own version, as `tavi-player --version` and the manifests give it.
    program_ =
        new QLabel(QStringLiteral("tavi-player %1").arg(QLatin1String(kProgramVersion)), this);
    program_->setObjectName(QStringLiteral("program version"));
    program_->setGeometry(45, 66, 200, 18);
    program_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(260, 38, 116, 26);
    ok->setDefault(true);
    // accept() hides the dialog and ends a modal exec() with Accepted.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString CAboutBoxDlg::VersionText() const { return version_->text(); }
QString CAboutBoxDlg::UpdateText() const { return update_->text(); }
QString CAboutBoxDlg::ProgramVersionText() const { return program_->text(); }

}  // namespace tavi
