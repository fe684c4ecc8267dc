#pragma once
// Playback state codes shared by the engine and the main window's mirror of them.

#include <cstdint>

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

// Channel layouts of the playback area.
inline constexpr int kLayoutSingle = 1;  // the selected channel fills the area
inline constexpr int kLayoutSix = 6;     // six tiles

// Channels the player decodes and shows (the store may carry more; those are dropped).
inline constexpr int kPlayerChannels = 6;

}  // namespace tavi
