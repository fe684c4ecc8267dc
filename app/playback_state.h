#pragma once
// Playback state codes shared by the engine and the main window's mirror of it.

namespace tavi {

enum PlaybackState : int {
    AtEnd = 0,
    Play = 1,
    ReversePlay = 2,
    StepForward = 3,
    StepBackward = 4,
    FastForward = 5,
    FastBackward = 6,
    SlowForward = 7,
    SlowBackward = 8,
    Stopped = 9,
    Paused = 10,
};

inline constexpr int kLayoutSingle = 1;
inline constexpr int kLayoutSix = 6;

}  // namespace tavi
