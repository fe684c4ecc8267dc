#pragma once
// The engine's messages, posted to the main window as Qt events. Safe on the play
// thread: posting never waits for the window.

#include "desktop/message_poster.h"
#include "playback/message_sink.h"

namespace tavi {

class CWindowMessageSink final : public MessageSink {
public:
    explicit CWindowMessageSink(const CMessagePoster& poster) : poster_(poster) {}

    void Post(std::uint32_t message, std::uintptr_t wParam,
              std::unique_ptr<SideData> sideData) override {
        if (sideData) {
            poster_.PostBlock(message, *sideData);
        } else {
            poster_.Post(message, std::int64_t(wParam));
        }
    }

    void PostGap(const StoreGap& gap) override { poster_.PostGap(WM_PLAYBACK_SKIPPED, gap); }

private:
    CMessagePoster poster_;
};

}  // namespace tavi
