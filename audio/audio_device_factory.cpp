/*
 * Maps a text choice to a newly made, still unopened device that the caller owns; no sound card or
 * file is touched here.
 */
#include "audio/audio_device_factory.h"

#include "audio/sdl_audio_device.h"
#include "audio/wav_file_device.h"

namespace tavi {

std::unique_ptr<IAudioDevice> MakeAudioDevice(const std::string& choice, std::string& error) {
    error.clear();
    static const std::string kWavPrefix = "wav:";
    if (choice == "sdl") {
        return std::make_unique<SdlAudioDevice>();
    }
    // A bare "wav:" has no file name, so it falls through to the error.
    if (choice.starts_with(kWavPrefix) && choice.size() > kWavPrefix.size()) {
        return std::make_unique<WavFileDevice>(choice.substr(kWavPrefix.size()));
    }
    if (choice == "none") {
        return nullptr;
    }
    error = "unknown audio output \"" + choice + "\" (use sdl, wav:FILE or none)";
    return nullptr;
}

}  // namespace tavi
