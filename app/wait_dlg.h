#pragma once
// A small captionless box that tells the user what start-up is waiting for. It is
// painted at once when shown, before the application's event loop runs.

#include <QDialog>

class QLabel;

namespace tavi {

class CWaitDlg : public QDialog {
    Q_OBJECT
public:
    CWaitDlg();

    void SetText(const QString& text);
    QString Text() const;
    // Centres the box over a window, shows it on top and paints it now.
    void ShowOver(const QWidget& window);

private:
    QLabel* text_;
};

}  // namespace tavi
