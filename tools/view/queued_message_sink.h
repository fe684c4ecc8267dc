#pragma once
// The engine's messages delivered on the user-interface thread: Post queues a call to
// the handler there and returns at once, as the play thread may never wait.

#include <functional>

#include "playback/message_sink.h"

namespace tavi {

class QueuedMessageSink final : public MessageSink {
public:
    using Handler = std::function<void(std::uint32_t message, std::uintptr_t wParam)>;

    // `handler` runs on the thread of the application object.
    explicit QueuedMessageSink(Handler handler) : handler_(std::move(handler)) {}

    void Post(std::uint32_t message, std::uintptr_t wParam,
              std::unique_ptr<SideData> sideData) override;

private:
    Handler handler_;
};

}  // namespace tavi
