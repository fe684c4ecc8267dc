#pragma once
// The player on the session bus as an MPRIS 2 media player
// (org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player at /org/mpris/MediaPlayer2),
// so that the desktop's media keys and tools such as playerctl drive and show it.
// Changes the target shows are announced with PropertiesChanged.

#include <QDBusContext>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include "desktop/media_player_target.h"

namespace tavi {

class CMprisService : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";

    // The target must outlive the service.
    explicit CMprisService(IMediaPlayerTarget& target, QObject* parent = nullptr);
    ~CMprisService() override;

    // Takes the name org.mpris.MediaPlayer2.taviplayer (or, when another player has it,
    // ...taviplayer.instance<pid>) on the session bus. Empty on success, else why not
    // (no session bus, for one).
    QString Start();

    // For the adaptors.
    IMediaPlayerTarget& Target() { return target_; }
    MediaPlayerStatus Status() const { return target_.Status(); }
    static QVariantMap Metadata(const MediaPlayerStatus& status);
    // Announces what changed since the last announcement; called after every request
    // and at a steady pace, because the picture time moves on its own.
    void Refresh();
    // A failed request's answer on the bus.
    void Refuse(const QString& errorName, const QString& reason) const;

private:
    IMediaPlayerTarget& target_;
    QString busName_;
    MediaPlayerStatus announced_;
    QTimer refreshTimer_;
};

}  // namespace tavi
