#include "desktop/posted_message.h"

namespace tavi {
namespace {

// Offsets above WM_USER that a posted message may use; beyond them the event type
// would leave Qt's user range.
constexpr unsigned kMessageRange = QEvent::MaxUser - QEvent::User;

}  // namespace

CPostedMessage::CPostedMessage(unsigned message, std::int64_t wParam, std::int64_t lParam)
    : QEvent(TypeOf(message)), message_(message), wParam_(wParam), lParam_(lParam) {}

CPostedMessage::CPostedMessage(unsigned message, const SideData& block)
    : QEvent(TypeOf(message)), message_(message), wParam_(0), lParam_(0), block_(block) {}

CPostedMessage::CPostedMessage(unsigned message, const StoreGap& gap)
    : QEvent(TypeOf(message)), message_(message), wParam_(0), lParam_(0), gap_(gap) {}

QEvent::Type CPostedMessage::TypeOf(unsigned message) {
    Q_ASSERT(message >= kWmUser && message - kWmUser <= kMessageRange);
    return QEvent::Type(QEvent::User + int(message - kWmUser));
}

const CPostedMessage* CPostedMessage::From(const QEvent* event) {
    if (event->type() < QEvent::User || event->type() > QEvent::MaxUser) return nullptr;
    return dynamic_cast<const CPostedMessage*>(event);
}

}  // namespace tavi
