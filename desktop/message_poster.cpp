/*
 * Wraps each message in a new event and hands it to Qt's event queue. postEvent takes ownership
 * and deletes the event after delivery, so nothing here may keep or free it.
 */
#include "desktop/message_poster.h"

#include <QCoreApplication>

#include "desktop/posted_message.h"

namespace tavi {

void CMessagePoster::Post(unsigned message, std::int64_t wParam, std::int64_t lParam) const {
    QCoreApplication::postEvent(receiver_, new CPostedMessage(message, wParam, lParam));
}

void CMessagePoster::PostBlock(unsigned message, const SideData& block) const {
    QCoreApplication::postEvent(receiver_, new CPostedMessage(message, block));
}

void CMessagePoster::PostGap(unsigned message, const StoreGap& gap) const {
    QCoreApplication::postEvent(receiver_, new CPostedMessage(message, gap));
}

}  // namespace tavi
