/*
 * Maps each state code to a string literal, so the caller never frees the result.
 */
#include "playback/playback_state.h"

namespace tavi {

const char* PlaybackStateName(PlaybackState state) {
    switch (state) {
    case PlaybackState::AtEnd: return "AtEnd";
    case PlaybackState::Play: return "Play";
    case PlaybackState::ReversePlay: return "ReversePlay";
    case PlaybackState::StepForward: return "StepForward";
    case PlaybackState::StepBackward: return "StepBackward";
    case PlaybackState::FastForward: return "FastForward";
    case PlaybackState::FastBackward: return "FastBackward";
    case PlaybackState::SlowForward: return "SlowForward";
    case PlaybackState::SlowBackward: return "SlowBackward";
    case PlaybackState::Stopped: return "Stopped";
    case PlaybackState::Paused: return "Paused";
    }
    // Reached only by a value outside the enum, such as a cast from 11; having no default label
    // lets compilers warn about a forgotten state.
    return "Unknown";
}

}  // namespace tavi
