#pragma once
// Builds the sound device named by a user's choice:
//   "sdl"       the sound card through SDL2 (SDL_AUDIODRIVER picks SDL's driver)
//   "wav:FILE"  a WAVE file at FILE
//   "none"      no device: the output stays silent
// Returns null with `error` set for an unknown choice, and null with `error` empty
// for "none".

#include <memory>
#include <string>

#include "audio/audio_device.h"

namespace tavi {

std::unique_ptr<IAudioDevice> MakeAudioDevice(const std::string& choice, std::string& error);

}  // namespace tavi
