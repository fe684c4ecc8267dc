// The main window's status read-out and title: they follow the engine's state and the
// picture on screen by polling both a few times a second, so that the play thread
// never has to tell the window anything new.

#include <cstdio>

#include "app/playback_control.h"
#include "app/status_readout_wnd.h"
#include "app/tavi_play_dlg.h"

namespace tavi {
namespace {

// Often enough that the seconds tick evenly and the measured speed is close.
constexpr int kStatusPollMs = 200;

// TAVI_LOG_MESSAGES=1 also writes every new read-out text to standard error, so that
// scripts driving the real window can follow it.
bool LogStatus() {
    static const bool enabled = qEnvironmentVariableIntValue("TAVI_LOG_MESSAGES") != 0;
    return enabled;
}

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
    readout_.ExpireNotice(statusClock_.elapsed());
    if (const std::optional<DisplayTime> shown = playback_->ShownPictureTime()) {
        readout_.SetPictureTime(*shown, statusClock_.elapsed());
    } else {
        readout_.ClearPictureTime();
    }
    readoutWnd_->Show(readout_);
    if (LogStatus()) {
        const std::string text = readout_.ReadoutText();
        if (text != loggedReadout_) {
            loggedReadout_ = text;
            std::fprintf(stderr, "tavi-player: status: %s\n", text.c_str());
        }
    }
    const QString title = QString::fromStdString(readout_.TitleText());
    if (windowTitle() != title) setWindowTitle(title);
}

}  // namespace tavi
