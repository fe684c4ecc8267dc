/*
 * Publishes the player on the session bus and keeps listeners informed of its state. Start
 * registers the object, takes a name and stores a first status as the baseline. From then on the
 * timer and the player adaptor call Refresh, which compares the target's current status with that
 * baseline and signals only the differences. busName_ doubles as the sign that the service is
 * running: while it is empty, Refresh returns at once and the destructor has nothing to withdraw.
 */
#include "desktop/mpris_service.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>

#include <unistd.h>

#include "desktop/mpris_player_adaptor.h"
#include "desktop/mpris_root_adaptor.h"

namespace tavi {
namespace {

constexpr int kRefreshMs = 250;
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

}  // namespace

CMprisService::CMprisService(IMediaPlayerTarget& target, QObject* parent)
    : QObject(parent), target_(target) {
    // Both adaptors are children of this object, which deletes them. They have to exist before
    // Start, because registering with ExportAdaptors publishes the adaptors found on the object.
    new CMprisRootAdaptor(this);
    new CMprisPlayerAdaptor(this);
    refreshTimer_.setInterval(kRefreshMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &CMprisService::Refresh);
}

CMprisService::~CMprisService() {
    if (busName_.isEmpty()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QLatin1String(kObjectPath));
    bus.unregisterService(busName_);
}

QString CMprisService::Start() {
    // Only a bus that is there: the D-Bus library would otherwise launch one of its own
    // for the display, which outlives the player.
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // With no address set, the socket's usual place is checked: a runtime directory of
    // /run/user/1000 means looking for /run/user/1000/bus.
    if (address.isEmpty() &&
        (runtime.isEmpty() || !QFileInfo(QFile::decodeName(runtime + "/bus")).exists()))
        return QStringLiteral("no session bus");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return QStringLiteral("no session bus: %1").arg(bus.lastError().message());
    // The object goes up before the name is taken, so a client that sees the name appear finds the
    // object already answering.
    if (!bus.registerObject(QLatin1String(kObjectPath), this, QDBusConnection::ExportAdaptors))
        return QStringLiteral("cannot publish %1 on the session bus")
            .arg(QLatin1String(kObjectPath));
    const QString name = QStringLiteral("org.mpris.MediaPlayer2.taviplayer");
    const QString instance = QStringLiteral("%1.instance%2").arg(name).arg(::getpid());
    // For process 4321 the second candidate is org.mpris.MediaPlayer2.taviplayer.instance4321,
    // tried only when the plain name could not be registered.
    for (const QString& candidate : {name, instance}) {
        if (bus.registerService(candidate)) {
            busName_ = candidate;
            break;
        }
    }
    if (busName_.isEmpty()) {
        bus.unregisterObject(QLatin1String(kObjectPath));
        return QStringLiteral("cannot take a name on the session bus: %1")
            .arg(bus.lastError().message());
    }
    announced_ = target_.Status();
    refreshTimer_.start();
    return {};
}

QVariantMap CMprisService::Metadata(const MediaPlayerStatus& status) {
    QVariantMap metadata;
    // The track id is always present. A D-Bus object path may not be empty, so the NoTrack path is
    // used when nothing is open.
    metadata.insert(
        QStringLiteral("mpris:trackid"),
        QVariant::fromValue(QDBusObjectPath(status.trackId.isEmpty() ? kNoTrack : status.trackId)));
    if (!status.title.isEmpty()) metadata.insert(QStringLiteral("xesam:title"), status.title);
    if (!status.url.isEmpty()) metadata.insert(QStringLiteral("xesam:url"), status.url);
    if (!status.album.isEmpty()) metadata.insert(QStringLiteral("xesam:album"), status.album);
    return metadata;
}

void CMprisService::Refresh() {
    if (busName_.isEmpty()) return;
    const MediaPlayerStatus now = target_.Status();
    if (now == announced_) return;
    QVariantMap changed;
    if (now.playbackStatus != announced_.playbackStatus)
        changed.insert(QStringLiteral("PlaybackStatus"), now.playbackStatus);
    if (now.canPlay != announced_.canPlay) changed.insert(QStringLiteral("CanPlay"), now.canPlay);
    if (now.canPause != announced_.canPause)
        changed.insert(QStringLiteral("CanPause"), now.canPause);
    if (now.canGoNext != announced_.canGoNext)
        changed.insert(QStringLiteral("CanGoNext"), now.canGoNext);
    if (now.canGoPrevious != announced_.canGoPrevious)
        changed.insert(QStringLiteral("CanGoPrevious"), now.canGoPrevious);
    const QVariantMap metadata = Metadata(now);
    // Compared in its built form: a new title, for example, sends the whole map again, because a
    // property is announced as one value.
    if (metadata != Metadata(announced_)) changed.insert(QStringLiteral("Metadata"), metadata);
    // Position is read when wanted; players do not announce its steady change.
    announced_ = now;
    // When only the position moved, say from 1000000 to 1250000, the statuses differ but nothing
    // was collected: the baseline advances and no signal is sent.
    if (changed.isEmpty()) return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QLatin1String(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    signal << kPlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

void CMprisService::Refuse(const QString& errorName, const QString& reason) const {
    if (calledFromDBus()) sendErrorReply(errorName, reason);
}

}  // namespace tavi
