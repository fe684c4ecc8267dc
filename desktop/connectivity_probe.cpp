/*
 * Sends one request and waits in a local event loop until the reply finishes or the timer fires,
 * whichever comes first.
 */
#include "desktop/connectivity_probe.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace tavi {

bool CConnectivityProbe::IsReachable(const QUrl& address, std::chrono::milliseconds limit) const {
    if (!address.isValid() || address.scheme().isEmpty()) return false;
    QNetworkAccessManager network;
    QNetworkRequest request(address);
    request.setTransferTimeout(int(limit.count()));
    QNetworkReply* reply = network.head(request);

    QEventLoop wait;
    QTimer limitTimer;
    limitTimer.setSingleShot(true);
    QObject::connect(&limitTimer, &QTimer::timeout, &wait, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    limitTimer.start(limit);
    // A reply that has already finished would not signal again, and the loop would run until the
    // timer. User input is held back meanwhile.
    if (!reply->isFinished()) wait.exec(QEventLoop::ExcludeUserInputEvents);

    // An error status such as 404 still counts; a refused connection has no status.
    const bool answered =
        reply->isFinished() && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    reply->abort();
    reply->deleteLater();
    return answered;
}

}  // namespace tavi
