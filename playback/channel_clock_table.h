#pragma once
// One pacing clock per channel. In normal play each channel runs on its own clock: a
// frame is shown as soon as it has been read, and the play thread then waits until the
// frame's due time, measured from the channel's anchor (the recording time and wall
// clock tick of the frame that set it).
//
// A frame due further ahead than a limit is taken for a jump in the recording: the
// channel re-anchors instead of stalling. The limit is 100 ms, or one and a half frame
// intervals of the channel when its frames come more slowly than that (at most 1 s),
// so that a camera recording five frames a second is still paced.
//
// anchored and keySeen are written by the command thread (resets) and by the play
// thread; the anchor values and the frame history only by the play thread.

#include <array>
#include <atomic>
#include <cstdint>

#include "playback/playback_state.h"

namespace tavi {

class ChannelClockTable {
public:
    static constexpr std::int64_t kMinJumpMs = 100;
    static constexpr std::int64_t kMaxJumpMs = 1000;

    bool Anchored(int channel) const { return entries_[channel].anchored.load(); }
    bool KeySeen(int channel) const { return entries_[channel].keySeen.load(); }
    std::int64_t AnchorTime(int channel) const { return entries_[channel].anchorTime.load(); }
    std::uint32_t AnchorTick(int channel) const { return entries_[channel].anchorTick.load(); }

    // Anchors the channel at recording time frameMs (seconds * 1000 + milliseconds) and
    // wall clock tick `now`.
    void Anchor(int channel, std::int64_t frameMs, std::uint32_t now);
    void SetKeySeen(int channel) { entries_[channel].keySeen.store(true); }
    void ClearAnchor(int channel) { entries_[channel].anchored.store(false); }

    // Clears the anchors of every channel and leaves keySeen as it is.
    void ClearAnchors();
    // Clears the anchors, keySeen and the frame history of every channel: each channel
    // then waits for its next key frame and re-anchors.
    void Reset();

    // After a frame at recording time frameMs was shown on the channel at tick `now`:
    // how long to wait for its due time (0: no wait). A frame earlier than the anchor
    // (the recording went backwards) moves the anchor time back and is not waited for;
    // a frame due further ahead than the jump limit clears the anchor instead.
    std::uint32_t PaceDelay(int channel, std::uint64_t frameMs, std::uint32_t now);

private:
    struct Entry {
        std::atomic<bool> anchored{false};
        std::atomic<bool> keySeen{false};
        std::atomic<std::int64_t> anchorTime{0};
        std::atomic<std::uint32_t> anchorTick{0};
        // Recording time of the last paced frame (-1: none) and the step that led to it.
        std::atomic<std::int64_t> lastFrameMs{-1};
        std::atomic<std::int64_t> lastStepMs{0};
    };

    static std::int64_t JumpLimit(Entry& e, std::int64_t frameMs);
    std::array<Entry, kPlayerChannels> entries_;
};

}  // namespace tavi
