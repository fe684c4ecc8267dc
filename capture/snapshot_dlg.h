#pragma once
// `CSnapshotDlg`: the modal "Image Capture" dialog. It shows the still pictures just
// taken from the six channels (two large boxes, four small), lets the user choose the
// folder, and on "Save" writes every picture as a JPEG file named after the pictures'
// recording time and the channel number. Pictures that fail are reported together in
// one message naming each file and why, and the dialog then stays open so that they can
// be saved elsewhere.

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <optional>

#include "capture/capture_source.h"
#include "store/display_time.h"
#include "store/store_format.h"

class QLineEdit;
class QPushButton;

namespace tavi {

class CSnapshotBoxes;
class CFolderBrowser;
class CMessageBox;
class CSettingsStore;
class WriteFailureSeam;

class CSnapshotDlg : public QDialog {
    Q_OBJECT
public:
    static const QString kNoImages;
    static const QString kCompleted;

    // `sideData`: the last side-data block when the capture was asked for; its GPS fix
    // (if any) goes into every picture's Exif block.
    CSnapshotDlg(QWidget* owner, ICaptureSource& stills, CSettingsStore& settings,
                 CFolderBrowser& browser, CMessageBox& messages, std::optional<SideData> sideData);

    // Takes the pictures and readies the save path. False (after telling the user)
    // when no channel has a picture: the dialog is then not to be shown.
    bool OnInitDialog();
    // OnInitDialog, then the modal run; Rejected when there was nothing to show.
    int Run();

    // "Change...": picks another folder; nothing is stored until "Save".
    void OnChangePath();
    // "Save".
    void OnOK();

    // Tests only: every picture's writes pass the seam.
    void SetWriteFailureSeam(WriteFailureSeam* seam) { seam_ = seam; }

    const QString& SavePath() const { return savePath_; }
    const QString& TimeStamp() const { return timeStamp_; }
    // Box of channel 0..5 in dialog coordinates.
    static QRect BoxRect(int channel);
    // The success message: the fixed text, then the folder and the files written.
    QString CompletedText(const QStringList& files) const;

private:
    void PlaceControls();

    ICaptureSource& stills_;
    CSettingsStore& settings_;
    CFolderBrowser& browser_;
    CMessageBox& messages_;
    std::optional<SideData> sideData_;
    WriteFailureSeam* seam_ = nullptr;

    std::array<std::optional<StillPicture>, kPlayerChannels> pictures_;
    QString savePath_;
    QString timeStamp_;

    CSnapshotBoxes* boxes_ = nullptr;
    QLineEdit* pathEdit_ = nullptr;
    QPushButton* changeButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace tavi
