#pragma once
// Prints every message the engine posts as a JSON line.

#include "playback/message_sink.h"
#include "tools/play/play_output.h"

namespace tavi {

class JsonMessageSink final : public MessageSink {
public:
    explicit JsonMessageSink(PlayOutput& out) : out_(out) {}

    void Post(std::uint32_t message, std::uintptr_t wParam,
              std::unique_ptr<SideData> sideData) override;
    void PostGap(const StoreGap& gap) override;

private:
    PlayOutput& out_;
};

}  // namespace tavi
