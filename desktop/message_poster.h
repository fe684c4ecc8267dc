#pragma once
// Posts window messages to one receiver on the GUI thread. Safe to call from any
// thread; it never waits for the receiver. The receiver must outlive every thread
// that posts through this object.

#include <QObject>

#include <cstdint>

#include "base/side_data.h"
#include "store/store_gap.h"

namespace tavi {

class CMessagePoster {
public:
    explicit CMessagePoster(QObject* receiver) : receiver_(receiver) {}

    void Post(unsigned message, std::int64_t wParam, std::int64_t lParam = 0) const;
    // The block is copied into the message before this returns.
    void PostBlock(unsigned message, const SideData& block) const;
    void PostGap(unsigned message, const StoreGap& gap) const;

private:
    QObject* receiver_;
};

}  // namespace tavi
