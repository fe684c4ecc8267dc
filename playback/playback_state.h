#pragma once
// Playback state codes shared by the engine and the main window's mirror of them.

#include <cstdint>

#include "store/store_format.h"

namespace tavi {

enum class PlaybackState : std::int32_t {
    AtEnd = 0,         // a trick mode ran out of key frames; nothing is read until a command
    Play = 1,          // every record forwards, paced by the recording's timestamps
    ReversePlay = 2,   // key frames backwards, 500 ms after every six
    StepForward = 3,   // six key frames forwards, then Paused
    StepBackward = 4,  // six key frames backwards, then Paused
    FastForward = 5,   // key frames forwards, 100 ms after every six
    FastBackward = 6,  // key frames backwards, 100 ms after every six
    SlowForward = 7,   // key frames forwards, 650 ms after every six
    SlowBackward = 8,  // key frames backwards, 1000 ms after every six
    Stopped = 9,       // no play thread, or the play thread is ending
    Paused = 10,       // the play thread waits on the pause event
};

// "Play", "FastForward", ...; "Unknown" for a code outside the table.
const char* PlaybackStateName(PlaybackState state);

// The modes that read key frames only: reverse, step, fast and slow, either way.
constexpr bool IsTrickMode(PlaybackState state) {
    switch (state) {
    case PlaybackState::ReversePlay:
    case PlaybackState::StepForward:
    case PlaybackState::StepBackward:
    case PlaybackState::FastForward:
    case PlaybackState::FastBackward:
    case PlaybackState::SlowForward:
    case PlaybackState::SlowBackward: return true;
    case PlaybackState::AtEnd:
    case PlaybackState::Play:
    case PlaybackState::Stopped:
    case PlaybackState::Paused: return false;
    }
    return false;
}

// Channel layouts of the playback area.
inline constexpr int kLayoutSingle = 1;  // the selected channel fills the area
inline constexpr int kLayoutSix = 6;     // six tiles

}  // namespace tavi
