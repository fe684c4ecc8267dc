#pragma once
// The per-record rules of frame dispatch that do not depend on the controller's state.

#include <cstdint>

#include "store/display_time.h"
#include "store/frame_descriptor.h"

namespace tavi {

// When a video record posts its side data to the main window.
enum class SideRule {
    KeyFrameNewSecond,  // a key frame of another second than the last posted (normal play)
    NewSecond,          // any record of another second
    TenSecondsOn,       // exactly ten seconds after the last posted (fast forward)
    Never,
};

inline bool SideDataDue(SideRule rule, const FrameDescriptor& d, DisplayTime lastPosted) {
    switch (rule) {
    case SideRule::KeyFrameNewSecond:
        return d.frameType == kKeyFrameType && d.seconds != lastPosted;
    case SideRule::NewSecond: return d.seconds != lastPosted;
    // The difference is taken as an unsigned 32-bit count of seconds.
    case SideRule::TenSecondsOn: return std::uint32_t(d.seconds - lastPosted) == 10;
    case SideRule::Never: return false;
    }
    return false;
}

// The recorder's second audio track (1) belongs to the third camera: it is heard only
// while that channel (index 2) is selected, and every other track only otherwise.
inline bool AudioTrackPlayed(int selectedChannel, std::uint32_t track) {
    return selectedChannel == 2 ? track == 1 : track != 1;
}

// Recording time of a record in milliseconds.
inline std::int64_t FrameMs(const FrameDescriptor& d) {
    return d.seconds * 1000 + std::int64_t(d.milliseconds);
}

}  // namespace tavi
