#pragma once
// What the desktop's media controls may ask of the player, and what they are shown.
// The player implements it; the session-bus service calls it.

#include <QString>

namespace tavi {

struct MediaPlayerStatus {
    QString playbackStatus = QStringLiteral("Stopped");  // "Playing", "Paused" or "Stopped"
    bool canPlay = false;
    bool canPause = false;
    bool canGoNext = false;
    bool canGoPrevious = false;
    QString trackId;  // a D-Bus object path naming what is open; empty: nothing
    QString title;
    QString url;
    QString album;
    qint64 positionUs = 0;

    bool operator==(const MediaPlayerStatus&) const = default;
};

class IMediaPlayerTarget {
public:
    virtual ~IMediaPlayerTarget() = default;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void PlayPause() = 0;
    virtual void Stop() = 0;
    virtual void Next() = 0;
    virtual void Previous() = 0;
    virtual void Raise() = 0;
    virtual void Quit() = 0;
    // Empty when the URI was opened, else why not.
    virtual QString OpenUri(const QString& uri) = 0;
    virtual MediaPlayerStatus Status() const = 0;
};

}  // namespace tavi
