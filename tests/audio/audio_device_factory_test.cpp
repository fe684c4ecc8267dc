/*
 * Runs a table of choice strings through MakeAudioDevice and checks both the concrete type of the
 * device that comes back and the error text left beside it. A null device has two meanings, told
 * apart by the error alone: empty when silence was chosen with "none", a message quoting the
 * choice when it was not understood.
 */
#include "audio/audio_device_factory.h"

#include <gtest/gtest.h>

#include "audio/sdl_audio_device.h"
#include "audio/wav_file_device.h"

namespace tavi {
namespace {

TEST(AudioDeviceFactoryTest, BuildsTheChosenDevice) {
    enum class Kind { Sdl, Wav, None, Unknown };
    struct Case {
        std::string choice;
        Kind kind;
        std::string wavPath;
    };
    const Case cases[] = {
        {"sdl", Kind::Sdl, ""},
        {"wav:/tmp/out.wav", Kind::Wav, "/tmp/out.wav"},
        {"wav:dir/with:colon.wav", Kind::Wav, "dir/with:colon.wav"},
        {"none", Kind::None, ""},
        {"wav:", Kind::Unknown, ""},
        {"", Kind::Unknown, ""},
        {"SDL", Kind::Unknown, ""},
        {"pulse", Kind::Unknown, ""},
    };
    for (const Case& c : cases) {
        // Starts non-empty, so the checks for "" pass only if a good choice clears the caller's
        // old text.
        std::string error = "left over";
        const std::unique_ptr<IAudioDevice> device = MakeAudioDevice(c.choice, error);
        switch (c.kind) {
        case Kind::Sdl:
            EXPECT_NE(dynamic_cast<SdlAudioDevice*>(device.get()), nullptr) << c.choice;
            EXPECT_EQ(error, "") << c.choice;
            break;
        case Kind::Wav: {
            const auto* wav = dynamic_cast<WavFileDevice*>(device.get());
            // Must stop here on failure, since the next line reads through the pointer.
            ASSERT_NE(wav, nullptr) << c.choice;
            EXPECT_EQ(wav->Path(), c.wavPath);
            EXPECT_EQ(error, "") << c.choice;
            break;
        }
        case Kind::None:
            EXPECT_EQ(device, nullptr) << c.choice;
            EXPECT_EQ(error, "") << c.choice;
            break;
        case Kind::Unknown:
            EXPECT_EQ(device, nullptr) << c.choice;
            EXPECT_NE(error.find("unknown audio output \"" + c.choice + "\""), std::string::npos)
                << error;
            break;
        }
    }
}

}  // namespace
}  // namespace tavi
