#pragma once
// Writes the played sound to a RIFF/WAVE file instead of a sound card. Each block is
// appended and handed back at once, so a writer is not held to real time. The header
// is written on Open() and its sizes are completed on Close().

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "audio/audio_device.h"

namespace tavi {

class WavFileDevice final : public IAudioDevice {
public:
    static constexpr std::size_t kHeaderSize = 44;

    explicit WavFileDevice(std::string path);
    ~WavFileDevice() override;  // closes

    bool Open(const AudioFormat& format, BlockDone onDone) override;
    bool Queue(int block, const std::uint8_t* data, std::size_t size) override;
    bool Close() override;
    std::string LastError() const override { return lastError_; }

    const std::string& Path() const { return path_; }

private:
    bool WriteHeader(std::uint32_t dataBytes);

    std::string path_;
    AudioFormat format_;
    BlockDone onDone_;
    std::FILE* file_ = nullptr;
    std::uint32_t dataBytes_ = 0;
    std::string lastError_;
};

}  // namespace tavi
