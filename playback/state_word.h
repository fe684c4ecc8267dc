#pragma once
// The playback state together with a count of the commands that set it.
//
// Commands come from the command thread at any time; the play thread changes the state
// itself only at the end of a batch (to Paused, AtEnd or Stopped). Making that change
// only when no command came in since the batch began keeps every command: a play
// pressed during a step batch is not overwritten by the step's return to Paused.

#include <atomic>
#include <cstdint>

#include "playback/playback_state.h"

namespace tavi {

class StateWord {
public:
    struct Snapshot {
        PlaybackState state;
        std::uint32_t commands;  // commands seen so far
    };

    explicit StateWord(PlaybackState initial) : word_(Pack(initial, 0)) {}

    PlaybackState State() const { return Load().state; }
    Snapshot Load() const { return Unpack(word_.load()); }

    // A command: sets `state` and returns the state it replaced.
    PlaybackState Command(PlaybackState state);

    // The play thread's own change: made (true) only when the word is still `seen`.
    bool Transition(Snapshot seen, PlaybackState state);

private:
    static std::uint64_t Pack(PlaybackState s, std::uint32_t commands) {
        return (std::uint64_t(commands) << 32) | std::uint32_t(s);
    }
    static Snapshot Unpack(std::uint64_t w) {
        return {static_cast<PlaybackState>(std::int32_t(std::uint32_t(w))), std::uint32_t(w >> 32)};
    }

    std::atomic<std::uint64_t> word_;
};

}  // namespace tavi
