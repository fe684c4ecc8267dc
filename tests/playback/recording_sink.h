/*
 * Messages and gaps go into one list under one lock, so a test sees them in the order they were
 * posted, and Take hands that list over and starts an empty one.
 */
#pragma once
// A message sink that keeps every message.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "playback/message_sink.h"

namespace tavi::test {

class RecordingSink final : public MessageSink {
public:
    // At most one of sideData and gap is set: Post fills the first if it was given any, PostGap
    // the second.
    struct Message {
        std::uint32_t message;
        std::uintptr_t wParam;
        std::optional<SideData> sideData;
        std::optional<StoreGap> gap;
    };

    void Post(std::uint32_t message, std::uintptr_t wParam,
              std::unique_ptr<SideData> sideData) override {
        std::lock_guard lock(mutex_);
        messages_.push_back({message, wParam,
                             sideData ? std::optional<SideData>(*sideData) : std::nullopt,
                             std::nullopt});
    }

    void PostGap(const StoreGap& gap) override {
        std::lock_guard lock(mutex_);
        // A gap is filed under the skipped message with wParam 0, so tests can look for it like
        // any other.
        messages_.push_back({WM_PLAYBACK_SKIPPED, 0, std::nullopt, gap});
    }

    std::vector<Message> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(messages_, {});
    }

private:
    std::mutex mutex_;
    std::vector<Message> messages_;
};

}  // namespace tavi::test
