#pragma once
// Plays blocks through SDL2 audio. SDL's callback thread pulls bytes from the queued
// blocks in order, fills the rest of its buffer with silence when they run out, and
// hands each block back once its last byte has been taken. The driver is SDL's choice
// (SDL_AUDIODRIVER selects one, e.g. "dummy" or "disk").

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "audio/audio_device.h"

namespace tavi {

class SdlAudioDevice final : public IAudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;  // closes

    bool Open(const AudioFormat& format, BlockDone onDone) override;
    bool Queue(int block, const std::uint8_t* data, std::size_t size) override;
    bool Close() override;
    std::string LastError() const override;

private:
    struct Pending {
        int block;
        const std::uint8_t* data;
        std::size_t size;
        std::size_t taken;
    };

    static void Callback(void* self, std::uint8_t* stream, int length);
    void Fill(std::uint8_t* stream, std::size_t length);

    std::uint32_t device_ = 0;  // SDL's device id, 0 when closed
    std::uint8_t silence_ = 0;
    BlockDone onDone_;
    std::string lastError_;

    std::mutex lock_;  // guards pending_ between Queue() and the callback thread
    std::deque<Pending> pending_;
    std::vector<int> finished_;  // callback thread only
};

}  // namespace tavi
