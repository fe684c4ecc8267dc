/*
 * Paces each channel by comparing the recording time passed since its anchor with the wall clock
 * time passed since then. PaceDelay needs an anchored channel and first updates the frame history
 * through JumpLimit, whatever it then returns.
 */
#include "playback/channel_clock_table.h"

#include <algorithm>

namespace tavi {

void ChannelClockTable::Anchor(int channel, std::int64_t frameMs, std::uint32_t now) {
    Entry& e = entries_[channel];
    e.anchorTime.store(frameMs);
    e.anchorTick.store(now);
    // Stored last, so a thread that sees the flag also finds both anchor values.
    e.anchored.store(true);
}

void ChannelClockTable::ClearAnchors() {
    for (Entry& e : entries_) e.anchored.store(false);
}

void ChannelClockTable::Reset() {
    for (Entry& e : entries_) {
        e.anchored.store(false);
        e.keySeen.store(false);
        e.lastFrameMs.store(-1);
        e.lastStepMs.store(0);
    }
}

std::int64_t ChannelClockTable::JumpLimit(Entry& e, std::int64_t frameMs) {
    const std::int64_t last = e.lastFrameMs.load();
    const std::int64_t step = last >= 0 ? frameMs - last : 0;
    // The interval before this frame; this frame's own step when there is none yet.
    const std::int64_t interval = e.lastStepMs.load() > 0 ? e.lastStepMs.load() : step;
    if (step > 0) e.lastStepMs.store(step);
    e.lastFrameMs.store(frameMs);
    // Steps of 200 ms give a limit of 300; steps of 40 give 60, raised to 100.
    return std::clamp(interval * 3 / 2, kMinJumpMs, kMaxJumpMs);
}

std::uint32_t ChannelClockTable::PaceDelay(int channel, std::uint64_t frameMs, std::uint32_t now) {
    Entry& e = entries_[channel];
    const std::int64_t limit = JumpLimit(e, static_cast<std::int64_t>(frameMs));
    const std::int64_t anchorTime = e.anchorTime.load();
    if (static_cast<std::int64_t>(frameMs) < anchorTime) {
        e.anchorTime.store(static_cast<std::int64_t>(frameMs));
        return 0;
    }
    // 32-bit arithmetic, so that the wall clock tick may wrap around.
    const std::uint32_t recorded = static_cast<std::uint32_t>(frameMs - anchorTime);
    const std::uint32_t elapsed = now - e.anchorTick.load();
    // The signed result makes a late frame negative: 40 ms recorded against 55 elapsed gives -15,
    // so no wait.
    const std::int32_t wait = static_cast<std::int32_t>(recorded - elapsed);
    if (wait <= 0) return 0;
    if (wait > limit) {
        // Without an anchor, the channel's next frame in normal play sets a new one.
        e.anchored.store(false);
        return 0;
    }
    return static_cast<std::uint32_t>(wait);
}

}  // namespace tavi
