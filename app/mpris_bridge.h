#pragma once
// The desktop's media controls on the main window: each request becomes the outside
// command a socket client would send, so it is taken or refused as the window's
// buttons are. Next and Previous go to the recorded minute after or before the picture
// on screen, with the window's event word.

#include <QJsonArray>

#include "desktop/media_player_target.h"

namespace tavi {

class COutsideCommands;
class CTaviPlayDlg;

class CMprisBridge final : public IMediaPlayerTarget {
public:
    CMprisBridge(CTaviPlayDlg& window, COutsideCommands& commands)
        : window_(window), commands_(commands) {}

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
    void Run(const QJsonArray& command);
    void SeekRecordedMinute(const char* direction);

    CTaviPlayDlg& window_;
    COutsideCommands& commands_;
};

}  // namespace tavi
