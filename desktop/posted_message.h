#pragma once
// A window message delivered as a Qt event. Each message number has its own event
// type (QEvent::User + the message's offset from WM_USER), and the event carries its
// own copy of whatever came with the message, so the sender may reuse its buffers at
// once.

#include <QEvent>

#include <cstdint>
#include <optional>

#include "base/side_data.h"
#include "store/store_gap.h"

namespace tavi {

inline constexpr unsigned kWmUser = 0x400;

class CPostedMessage : public QEvent {
public:
    CPostedMessage(unsigned message, std::int64_t wParam, std::int64_t lParam = 0);
    CPostedMessage(unsigned message, const SideData& block);
    CPostedMessage(unsigned message, const StoreGap& gap);

    // Event type of a message number in the WM_USER range.
    static QEvent::Type TypeOf(unsigned message);
    // The event as a posted message, or null when it is some other event.
    static const CPostedMessage* From(const QEvent* event);

    unsigned Message() const { return message_; }
    std::int64_t WParam() const { return wParam_; }
    std::int64_t LParam() const { return lParam_; }
    const std::optional<SideData>& Block() const { return block_; }
    const std::optional<StoreGap>& Gap() const { return gap_; }

private:
    unsigned message_;
    std::int64_t wParam_;
    std::int64_t lParam_;
    std::optional<SideData> block_;
    std::optional<StoreGap> gap_;
};

}  // namespace tavi
