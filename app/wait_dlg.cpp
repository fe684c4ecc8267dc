#include "app/wait_dlg.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>

namespace tavi {

CWaitDlg::CWaitDlg() : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint) {
    setFixedSize(300, 106);
    setObjectName(QStringLiteral("waitDialog"));
    // The frame a captionless dialog would have.
    setStyleSheet(QStringLiteral("#waitDialog { border: 1px solid palette(mid); }"));
    auto* group = new QGroupBox(this);
    group->setGeometry(10, 10, 280, 82);
    text_ = new QLabel(QStringLiteral("Static"), this);
    text_->setAlignment(Qt::AlignCenter);
    text_->setGeometry(18, 36, 264, 31);
}

void CWaitDlg::SetText(const QString& text) { text_->setText(text); }

QString CWaitDlg::Text() const { return text_->text(); }

void CWaitDlg::ShowOver(const QWidget& window) {
    const QRect over = window.frameGeometry();
    move(over.center() - rect().center());
    show();
    raise();
    // Nothing else will paint it: the caller goes on working before the event loop runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

}  // namespace tavi
