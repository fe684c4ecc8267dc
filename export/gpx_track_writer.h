#pragma once
// The recorded drive as a GPX 1.1 track: one point per recording second that has a GPS
// fix, with time, position in decimal degrees, speed and course. Speed (m/s) and
// course (degrees) go into the track-point extension that map programs read, since
// GPX 1.1 itself has no element for them.

#include <cstdint>
#include <string>

#include "store/display_time.h"
#include "store/store_format.h"

namespace tavi {

class GpxTrackWriter {
public:
    explicit GpxTrackWriter(std::string trackName);

    // One side-data block of a key frame. Blocks without a fix, with unusable position
    // texts, or of a second that already has a point are left out; false then.
    bool Add(DisplayTime seconds, std::uint32_t milliseconds, const SideData& block);

    std::size_t Points() const { return points_; }
    // The whole document.
    std::string Text() const;

private:
    std::string trackName_;
    std::string body_;
    std::size_t points_ = 0;
    DisplayTime lastSecond_ = -1;
};

// The heading text in whole degrees, or -1 when it is not a number from 0 to 360.
int HeadingDegrees(const char* text);

}  // namespace tavi
