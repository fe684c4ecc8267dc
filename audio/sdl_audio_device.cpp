#include "audio/sdl_audio_device.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>

namespace tavi {
namespace {

// 64 ms at 16 kHz: short enough that a returned block is noticed soon, long enough
// for the callback thread not to spin.
constexpr std::uint16_t kCallbackSamples = 1024;

}  // namespace

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open(const AudioFormat& format, BlockDone onDone) {
    if (device_ != 0) {
        lastError_ = "the SDL audio device is already open";
        return false;
    }
    if (format.bitsPerSample != 16) {
        lastError_ = "only 16-bit sound is supported";
        return false;
    }
    // The name sound servers show for this stream.
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "TaviPlayer");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        lastError_ = std::string("SDL audio: ") + SDL_GetError();
        return false;
    }
    onDone_ = std::move(onDone);

    SDL_AudioSpec wanted{};
    wanted.freq = format.samplesPerSecond;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(format.channels);
    wanted.samples = kCallbackSamples;
    wanted.callback = &SdlAudioDevice::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        lastError_ = std::string("SDL audio: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    silence_ = obtained.silence;
    finished_.reserve(16);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool SdlAudioDevice::Queue(int block, const std::uint8_t* data, std::size_t size) {
    if (device_ == 0) {
        lastError_ = "the SDL audio device is not open";
        return false;
    }
    std::lock_guard lk(lock_);
    pending_.push_back(Pending{block, data, size, 0});
    return true;
}

bool SdlAudioDevice::Close() {
    if (device_ == 0) {
        return true;
    }
    // Waits for a running callback to finish; none is started afterwards.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    {
        std::lock_guard lk(lock_);
        pending_.clear();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
}

std::string SdlAudioDevice::LastError() const { return lastError_; }

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int length) {
    static_cast<SdlAudioDevice*>(self)->Fill(stream, static_cast<std::size_t>(length));
}

void SdlAudioDevice::Fill(std::uint8_t* stream, std::size_t length) {
    finished_.clear();
    {
        std::lock_guard lk(lock_);
        while (length > 0 && !pending_.empty()) {
            Pending& p = pending_.front();
            const std::size_t n = std::min(length, p.size - p.taken);
            std::memcpy(stream, p.data + p.taken, n);
            stream += n;
            length -= n;
            p.taken += n;
            if (p.taken == p.size) {
                finished_.push_back(p.block);
                pending_.pop_front();
            }
        }
    }
    std::memset(stream, silence_, length);
    // Outside our lock: the owner takes its own lock to take a block back.
    for (int block : finished_) {
        onDone_(block);
    }
}

}  // namespace tavi
