#include "audio/sdl_audio_device.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <vector>

#include "audio/wave_out.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test; SDL reads its driver choice from there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Passes everything to SDL and notes which blocks went in and which came back.
class WatchedDevice final : public IAudioDevice {
public:
    bool Open(const AudioFormat& format, BlockDone onDone) override {
        return sdl_.Open(format, [this, onDone = std::move(onDone)](int block) {
            {
                std::lock_guard lk(lock_);
                returned_.push_back(block);
            }
            onDone(block);
        });
    }
    bool Queue(int block, const std::uint8_t* data, std::size_t size) override {
        {
            std::lock_guard lk(lock_);
            queued_.push_back(block);
        }
        return sdl_.Queue(block, data, size);
    }
    bool Close() override { return sdl_.Close(); }
    std::string LastError() const override { return sdl_.LastError(); }

    std::vector<int> Queued() {
        std::lock_guard lk(lock_);
        return queued_;
    }
    std::vector<int> Returned() {
        std::lock_guard lk(lock_);
        return returned_;
    }

private:
    SdlAudioDevice sdl_;
    std::mutex lock_;
    std::vector<int> queued_;
    std::vector<int> returned_;
};

// Samples that are never zero, so that they stand out from the silence SDL plays
// whenever no block is queued.
std::vector<std::uint8_t> LoudStream(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>(1 + i % 253);
    }
    return bytes;
}

// The dummy driver consumes sound at the real rate without a sound card. Four full
// blocks leave none free, so the writer only gets through when SDL hands one back; on
// close the rest play out.
TEST(SdlAudioDeviceTest, DummyDriverPlaysEveryBlockThrough) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto owned = std::make_unique<WatchedDevice>();
    WatchedDevice* device = owned.get();
    CWaveOut out(std::move(owned));
    ASSERT_TRUE(out.Open()) << device->LastError();

    const std::vector<std::uint8_t> stream = LoudStream(4 * CWaveOut::kBlockSize + 100);
    ASSERT_TRUE(out.Write(stream.data(), stream.size()));
    out.Close();

    const std::vector<int> expected{0, 1, 2, 3, 0};
    EXPECT_EQ(device->Queued(), expected);
    EXPECT_EQ(device->Returned(), expected);
}

// The disk driver writes what it plays to a file: the blocks' samples must appear there
// whole and in order, with nothing but silence between them.
TEST(SdlAudioDeviceTest, DiskDriverReceivesTheSamplesInOrder) {
    const fs::path file =
        fs::temp_directory_path() / ("tavi_sdl_disk_" + std::to_string(::getpid()) + ".raw");
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv target("SDL_DISKAUDIOFILE", file.string());
        ScopedEnv pace("SDL_DISKAUDIODELAY", "1");
        CWaveOut out(std::make_unique<SdlAudioDevice>());
        ASSERT_TRUE(out.Open());
        const std::vector<std::uint8_t> stream = LoudStream(2 * CWaveOut::kBlockSize + 1234);
        ASSERT_TRUE(out.Write(stream.data(), stream.size()));
        out.Close();

        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> played{std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>()};
        std::vector<std::uint8_t> sound;
        for (std::size_t i = 0; i + 1 < played.size(); i += 2) {
            if (played[i] != 0 || played[i + 1] != 0) {
                sound.push_back(played[i]);
                sound.push_back(played[i + 1]);
            }
        }
        EXPECT_EQ(sound, stream);
    }
    fs::remove(file);
}

TEST(SdlAudioDeviceTest, UnknownDriverLeavesOutputSilentWithSdlsReason) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    CWaveOut out(std::make_unique<SdlAudioDevice>());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(out.Open());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("Audio output unavailable (SDL audio: ", 0), 0u) << said;
    const std::uint8_t buffer[CWaveOut::kBlockSize] = {};
    EXPECT_FALSE(out.Write(buffer, sizeof buffer));
}

}  // namespace
}  // namespace tavi
