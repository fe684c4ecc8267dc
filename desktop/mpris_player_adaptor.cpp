/*
 * Turns requests from the bus into calls on the target that the service holds. Property reads ask
 * the target for a fresh status each time, so nothing is cached here. The transport slots act
 * first and refresh the service afterwards, so that a change is announced at once instead of at
 * the next timer tick.
 */
#include "desktop/mpris_player_adaptor.h"

#include "desktop/mpris_service.h"

namespace tavi {

// The service is the QObject parent and deletes this adaptor, so the reference stays good for the
// adaptor's life.
CMprisPlayerAdaptor::CMprisPlayerAdaptor(CMprisService* service)
    : QDBusAbstractAdaptor(service), service_(*service) {}

QString CMprisPlayerAdaptor::PlaybackStatus() const { return service_.Status().playbackStatus; }
QVariantMap CMprisPlayerAdaptor::Metadata() const {
    return CMprisService::Metadata(service_.Status());
}
qlonglong CMprisPlayerAdaptor::Position() const { return service_.Status().positionUs; }
bool CMprisPlayerAdaptor::CanGoNext() const { return service_.Status().canGoNext; }
bool CMprisPlayerAdaptor::CanGoPrevious() const { return service_.Status().canGoPrevious; }
bool CMprisPlayerAdaptor::CanPlay() const { return service_.Status().canPlay; }
bool CMprisPlayerAdaptor::CanPause() const { return service_.Status().canPause; }

void CMprisPlayerAdaptor::Play() {
    service_.Target().Play();
    service_.Refresh();
}

void CMprisPlayerAdaptor::Pause() {
    service_.Target().Pause();
    service_.Refresh();
}

void CMprisPlayerAdaptor::PlayPause() {
    service_.Target().PlayPause();
    service_.Refresh();
}

void CMprisPlayerAdaptor::Stop() {
    service_.Target().Stop();
    service_.Refresh();
}

void CMprisPlayerAdaptor::Next() {
    service_.Target().Next();
    service_.Refresh();
}

void CMprisPlayerAdaptor::Previous() {
    service_.Target().Previous();
    service_.Refresh();
}

void CMprisPlayerAdaptor::Seek(qlonglong) {}

void CMprisPlayerAdaptor::SetPosition(const QDBusObjectPath&, qlonglong) {}

void CMprisPlayerAdaptor::OpenUri(const QString& uri) {
    const QString refusal = service_.Target().OpenUri(uri);
    // Refuse answers the call with an error in place of the normal empty reply. The refresh below
    // runs in either case.
    if (!refusal.isEmpty())
        service_.Refuse(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), refusal);
    service_.Refresh();
}

}  // namespace tavi
