#pragma once
// The export dialog: the range (prefilled with the minute being played), the channels,
// the sound, the container and the destination of an evidence export, with a
// progress bar and Cancel. The export runs off the window's thread.

#include <QDialog>

#include <array>

#include "export/export_request.h"
#include "store/display_time.h"
#include "store/store_format.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tavi {

class CExportRunner;
class CFolderBrowser;

class CExportDlg : public QDialog {
    Q_OBJECT
public:
    // `store` may be empty (no store open); `current` is the time being played.
    CExportDlg(const QString& store, DisplayTime current, CFolderBrowser& folders,
               QWidget* parent = nullptr);
    ~CExportDlg() override;

    // What the fields ask for; the error says which field is wrong.
    ExportRequest Request() const;
    bool RequestIsValid(QString& error) const;

    // Starts the export as the Export button does.
    void StartExport();
    bool IsRunning() const;
    QString StatusText() const;
    int ProgressValue() const;

    // Calendar fields of a display time as a date and time without a zone, and back.
    static QDateTime ToDateTime(DisplayTime t);
    static DisplayTime FromDateTime(const QDateTime& dateTime);

protected:
    void reject() override;

private:
    void BuildFields(const QString& store, DisplayTime current);
    void OnFinished();
    void OnCancelOrClose();
    void SetEditable(bool editable);

    CFolderBrowser& folders_;
    CExportRunner* runner_;
    QLineEdit* store_;
    QDateTimeEdit* from_;
    QDateTimeEdit* to_;
    std::array<QCheckBox*, kPlayerChannels> channels_{};
    QComboBox* sound_;
    QComboBox* container_;
    QLineEdit* destination_;
    QCheckBox* replace_;
    QProgressBar* progress_;
    QLabel* status_;
    QPlainTextEdit* details_;
    QPushButton* export_;
    QPushButton* cancel_;
};

}  // namespace tavi
