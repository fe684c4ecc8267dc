/*
 * Checks the rule between commands and the play thread: a command replaces the state
 * unconditionally, while a transition takes effect only if no command has come in since its
 * snapshot was loaded.
 */
#include "playback/state_word.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

TEST(StateWordTest, CommandReturnsTheStateItReplaced) {
    StateWord word(PlaybackState::Stopped);
    EXPECT_EQ(word.Command(PlaybackState::Play), PlaybackState::Stopped);
    EXPECT_EQ(word.Command(PlaybackState::Paused), PlaybackState::Play);
    EXPECT_EQ(word.State(), PlaybackState::Paused);
}

TEST(StateWordTest, PlayThreadChangeIsDroppedWhenACommandCameInDuringTheBatch) {
    StateWord word(PlaybackState::StepForward);
    const StateWord::Snapshot seen = word.Load();
    // Even a command that sets the same state again counts: a second step press.
    for (PlaybackState command : {PlaybackState::Play, PlaybackState::StepForward}) {
        // A fresh word for each command, so the outer one stays untouched.
        StateWord w(PlaybackState::StepForward);
        const StateWord::Snapshot before = w.Load();
        w.Command(command);
        // In the StepForward round the state equals the one in the snapshot, so comparing states
        // alone would wrongly let this through.
        EXPECT_FALSE(w.Transition(before, PlaybackState::Paused));
        EXPECT_EQ(w.State(), command);
    }
    // No command reached this word after its snapshot, so the change is accepted.
    EXPECT_TRUE(word.Transition(seen, PlaybackState::Paused));
    EXPECT_EQ(word.State(), PlaybackState::Paused);
}

}  // namespace
}  // namespace tavi
