// The main window's image capture button: every channel takes a still picture, and
// half a second later the capture dialog shows what they took.

#include <QTimer>

#include "app/playback_control.h"
#include "app/tavi_play_dlg.h"
#include "capture/snapshot_dlg.h"
#include "desktop/settings_store.h"

namespace tavi {

namespace {

// Long enough for a playing channel to present its next picture.
constexpr int kCaptureWaitMs = 500;

}  // namespace

void CTaviPlayDlg::OnImageCapture() {
    if (capturing_ || playback_->State() == PlaybackState::Stopped) return;
    capturing_ = true;
    // The position of the moment the button was pressed goes with the pictures.
    captureSideData_ = lastSideData_;
    playback_->RequestCapture();
    // The window keeps handling its messages meanwhile; playback goes on.
    QTimer::singleShot(kCaptureWaitMs, this, &CTaviPlayDlg::RunImageCapture);
}

void CTaviPlayDlg::RunImageCapture() {
    CSettingsStore settings;
    CSnapshotDlg dialog(this, *playback_, settings, *services_.folderBrowser, *services_.messageBox,
                        captureSideData_);
    dialog.Run();
    capturing_ = false;
}

}  // namespace tavi
