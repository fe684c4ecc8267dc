// The main window's status read-out and title: they follow the engine's state and the
// picture on screen by polling both a few times a second, so that the play thread
// never has to tell the window anything new.

#include "app/playback_control.h"
#include "app/status_readout_wnd.h"
#include "app/tavi_play_dlg.h"

namespace tavi {
namespace {

// Often enough that the seconds tick evenly and the measured speed is close.
constexpr int kStatusPollMs = 200;

}  // namespace

void CTaviPlayDlg::CreateStatusReadout() {
    readoutWnd_ = new CStatusReadoutWnd(this);
    statusClock_.start();
    statusTimer_.setInterval(kStatusPollMs);
    connect(&statusTimer_, &QTimer::timeout, this, &CTaviPlayDlg::RefreshStatus);
    statusTimer_.start();
    RefreshStatus();
}

void CTaviPlayDlg::RefreshStatus() {
    if (!playback_ || !readoutWnd_) return;
    readout_.SetMode(playback_->State());
    if (const std::optional<DisplayTime> shown = playback_->ShownPictureTime()) {
        readout_.SetPictureTime(*shown, statusClock_.elapsed());
    } else {
        readout_.ClearPictureTime();
    }
    readoutWnd_->Show(readout_);
    const QString title = QString::fromStdString(readout_.TitleText());
    if (windowTitle() != title) setWindowTitle(title);
}

}  // namespace tavi
