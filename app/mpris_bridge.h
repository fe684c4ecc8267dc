#pragma once
// The desktop's media controls on the main window: each request runs one of the
// window's commands (app/window_commands.cpp) as a program, so it is taken or refused
// as the window's buttons and the control socket are. Next and Previous go to the
// recorded minute after or before the picture on screen, with the window's event word.

#include <string_view>

#include "app/window_command.h"
#include "desktop/media_player_target.h"

namespace tavi {

class CTaviPlayDlg;

class CMprisBridge final : public IMediaPlayerTarget {
public:
    explicit CMprisBridge(CTaviPlayDlg& window) : window_(window) {}

    void Play() override;
    void Pause() override;
    void PlayPause() override;
    void Stop() override;
    void Next() override;
    void Previous() override;
    void Raise() override;
    void Quit() override;
    QString OpenUri(const QString& uri) override;
    MediaPlayerStatus Status() const override;

private:
    CommandResult Run(std::string_view command, const CommandArguments& arguments = {});
    void SeekRecordedMinute(bool forwards);

    CTaviPlayDlg& window_;
};

}  // namespace tavi
