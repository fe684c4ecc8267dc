/*
 * Runs a modal dialog that takes a still from each channel, previews them and saves them to a
 * chosen folder. Run calls OnInitDialog, which fills pictures_, savePath_ and timeStamp_ before
 * the dialog opens. OnOK works from these members and takes no new stills, so the pictures saved
 * are the ones previewed. OnChangePath changes only the folder and the field that shows it.
 */
#include "capture/snapshot_dlg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "capture/gps_position.h"
#include "capture/save_picture.h"
#include "capture/snapshot_boxes.h"
#include "capture/snapshot_path.h"
#include "desktop/folder_browser.h"
#include "desktop/message_box.h"

namespace tavi {

const QString CSnapshotDlg::kNoImages = QStringLiteral("No capture image(s)! ");
const QString CSnapshotDlg::kCompleted = QStringLiteral("Completed capture image(s). ");

namespace {

constexpr int kDialogWidth = 665;
constexpr int kDialogHeight = 480;

}  // namespace

// The stills source, settings, folder browser and message box are kept as references and must
// outlive the dialog. No picture is taken yet; that waits for OnInitDialog.
CSnapshotDlg::CSnapshotDlg(QWidget* owner, ICaptureSource& stills, CSettingsStore& settings,
                           CFolderBrowser& browser, CMessageBox& messages,
                           std::optional<SideData> sideData)
    : QDialog(owner),
      stills_(stills),
      settings_(settings),
      browser_(browser),
      messages_(messages),
      sideData_(sideData) {
    setWindowTitle(QStringLiteral("Image Capture"));
    setModal(true);
    PlaceControls();
}

void CSnapshotDlg::PlaceControls() {
    setFixedSize(kDialogWidth, kDialogHeight);
    auto* group = new QGroupBox(QStringLiteral("Capture Images"), this);
    group->setGeometry(5, 5, 650, 410);
    // Sibling widgets stack in the order they are created, so this must stay after the group box.
    boxes_ = new CSnapshotBoxes(this);  // above the group frame
    auto* label = new QLabel(QStringLiteral("Save Path"), this);
    label->setGeometry(15, 390, 53, 20);
    // The label must fit before the path field starts.
    QFont labelFont = label->font();
    labelFont.setPixelSize(11);
    label->setFont(labelFont);
    pathEdit_ = new QLineEdit(this);
    pathEdit_->setObjectName(QStringLiteral("savePath"));
    // Typed text would never reach savePath_, so the user changes the folder through the button
    // instead.
    pathEdit_->setReadOnly(true);
    pathEdit_->setGeometry(70, 390, 400, 20);
    changeButton_ = new QPushButton(QStringLiteral("Change..."), this);
    changeButton_->setGeometry(475, 389, 60, 22);
    saveButton_ = new QPushButton(QStringLiteral("Save"), this);
    saveButton_->setGeometry(445, 420, 90, 22);
    saveButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setGeometry(545, 420, 90, 22);
    connect(changeButton_, &QPushButton::clicked, this, &CSnapshotDlg::OnChangePath);
    connect(saveButton_, &QPushButton::clicked, this, &CSnapshotDlg::OnOK);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

QRect CSnapshotDlg::BoxRect(int channel) { return CSnapshotBoxes::BoxRect(channel); }

bool CSnapshotDlg::OnInitDialog() {
    // Runs before it is known whether there are pictures, so the default folder may be created and
    // stored even if the dialog is then not shown.
    savePath_ = CSnapshotPath(settings_).LoadOrCreate();
    pathEdit_->setText(savePath_);

    // Each channel with a picture overwrites this: with stills on channels 0 and 3, the time of
    // channel 3 remains. If it is still empty after the loop, there is nothing to save.
    std::optional<DisplayTime> picturesTime;
    for (int channel = 0; channel < kPlayerChannels; ++channel) {
        pictures_[channel] = stills_.TakeStill(channel);
        // The highest-numbered channel with a picture names the files.
        if (pictures_[channel]) picturesTime = pictures_[channel]->time;
        boxes_->SetPicture(channel, pictures_[channel] ? pictures_[channel]->image : QImage());
    }
    if (!picturesTime) {
        // The box belongs to the owner window because this dialog is not on screen yet.
        messages_.Show(parentWidget(), kNoImages);
        return false;
    }
    // One stamp serves all the file names of this capture, so they differ only in the channel
    // number.
    timeStamp_ = CSnapshotPath::TimeStamp(*picturesTime);
    if (QWidget* owner = parentWidget()) {
        // In whole numbers half the size is 332 by 240, so the top left corner goes that far left
        // of and above the owner's centre.
        move(owner->geometry().center() - QPoint(kDialogWidth / 2, kDialogHeight / 2));
    }
    return true;
}

int CSnapshotDlg::Run() {
    if (!OnInitDialog()) return QDialog::Rejected;
    return exec();
}

void CSnapshotDlg::OnChangePath() {
    const std::optional<QString> folder =
        browser_.Browse(this, QStringLiteral("Select the image path..."));
    // Cancelling keeps the folder that was set before.
    if (!folder) return;
    savePath_ = *folder;
    pathEdit_->setText(savePath_);
}

QString CSnapshotDlg::CompletedText(const QStringList& files) const {
    return kCompleted + QStringLiteral("\nSaved %1 picture(s) in %2:\n%3")
                            .arg(files.size())
                            .arg(QDir::toNativeSeparators(savePath_))
                            .arg(files.join(QLatin1Char('\n')));
}

// Each picture is saved on its own, so one failure does not stop the rest. If one of three fails,
// the message says 1 of 3 and the dialog stays open. Successes are not remembered, so the next
// Save writes all three again.
void CSnapshotDlg::OnOK() {
    // Stored before the writing starts, so the choice is remembered even when pictures fail.
    if (!savePath_.isEmpty()) CSnapshotPath(settings_).Store(savePath_);
    // Worked out once, since the single side-data block serves all the pictures.
    const std::optional<GpsPosition> position =
        sideData_ ? GpsPosition::FromSideData(*sideData_) : std::nullopt;
    // Every picture is written before anything is shown: no box waits while a
    // temporary file exists, and the failures come together in one message.
    QStringList failures;
    QStringList saved;
    int attempted = 0;
    for (int channel = 0; channel < kPlayerChannels; ++channel) {
        if (!pictures_[channel]) continue;
        // Counts pictures, not channels, so that empty boxes do not raise the total in the failure
        // message.
        ++attempted;
        // The time is the picture's own, while the file name carries the shared stamp. Channel
        // index 0 becomes number 1 in both places.
        const PictureFacts facts{pictures_[channel]->time, channel + 1, position};
        const QString fileName = CSnapshotPath::FileName(savePath_, timeStamp_, channel + 1);
        std::string error;
        if (!SavePicture(pictures_[channel]->image, fileName, facts, &error, seam_)) {
            failures << QStringLiteral("%1: %2").arg(QFileInfo(fileName).fileName(),
                                                     QString::fromStdString(error));
        } else {
            saved << QFileInfo(fileName).fileName();
        }
    }
    if (failures.isEmpty()) {
        messages_.ShowInformation(this, CompletedText(saved));
        // Closes the dialog only after the message, which uses it as its parent.
        accept();
        return;
    }
    // The pictures are still here: the user can choose another folder and save again.
    messages_.Show(this,
                   QStringLiteral("%1 of %2 capture image(s) could not be saved in %3:\n%4")
                       .arg(QString::number(failures.size()), QString::number(attempted),
                            QDir::toNativeSeparators(savePath_), failures.join(QLatin1Char('\n'))));
}

}  // namespace tavi
