#pragma once
// Where the engine's messages to the main window go. The window side implements it by
// queueing the message for its own thread; command-line tools print them.

#include <cstdint>
#include <memory>

#include "store/store_format.h"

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
};

}  // namespace tavi
