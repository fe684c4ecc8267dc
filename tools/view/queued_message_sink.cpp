/*
 * Queues each message for the application object's thread; the queued call captures `this`, so the
 * sink must outlive it. Side data is dropped.
 */
#include "tools/view/queued_message_sink.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tavi {

void QueuedMessageSink::Post(std::uint32_t message, std::uintptr_t wParam,
                             std::unique_ptr<SideData> /*sideData*/) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this, message, wParam] { handler_(message, wParam); },
        Qt::QueuedConnection);
}

}  // namespace tavi
