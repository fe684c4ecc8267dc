#pragma once
// Where the engine's messages to the main window go. The window side implements it by
// queueing the message for its own thread; command-line tools print them.

#include <cstdint>
#include <memory>

#include "playback/window_messages.h"
#include "store/store_format.h"
#include "store/store_gap.h"

namespace tavi {

class MessageSink {
public:
    virtual ~MessageSink() = default;

    // Hands one message over (numbers in window_messages.h). Called on the play thread
    // and on the thread that issues commands; it must return without waiting for the
    // receiving thread, because the play thread may never wait for it.
    // `sideData` is the receiver's own copy of the block for WM_SIDE_DATA (the play
    // thread reuses its descriptor at once) and null for every other message.
    virtual void Post(std::uint32_t message, std::uintptr_t wParam,
                      std::unique_ptr<SideData> sideData) = 0;

    // WM_PLAYBACK_SKIPPED: reading passed over a damaged stretch of the card and went on
    // after it. Same rules as Post; the receiver keeps its own copy of `gap`. A sink
    // that has no use for the details gets the bare message.
    virtual void PostGap(const StoreGap& /*gap*/) { Post(WM_PLAYBACK_SKIPPED, 0, nullptr); }
};

}  // namespace tavi
