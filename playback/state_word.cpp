/*
 * Swaps state and command count as one atomic word, without locks.
 */
#include "playback/state_word.h"

namespace tavi {

PlaybackState StateWord::Command(PlaybackState state) {
    std::uint64_t old = word_.load();
    // A failed exchange reloads old, so the next try counts on from the newest word.
    while (!word_.compare_exchange_weak(old, Pack(state, Unpack(old).commands + 1))) {
    }
    return Unpack(old).state;
}

bool StateWord::Transition(Snapshot seen, PlaybackState state) {
    // Play at count 3 differs from Play at 4, so even a repeated command defeats the exchange.
    std::uint64_t expected = Pack(seen.state, seen.commands);
    return word_.compare_exchange_strong(expected, Pack(state, seen.commands));
}

}  // namespace tavi
