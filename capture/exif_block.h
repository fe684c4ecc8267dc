#pragma once
// The Exif block of a captured picture: when it was recorded, which channel it shows and,
// when the recorder had a fix, where it was, so photo tools can sort it and place it on
// a map.

#include <cstdint>
#include <optional>
#include <vector>

#include "capture/gps_position.h"
#include "store/display_time.h"

namespace tavi {

struct PictureFacts {
    DisplayTime time = 0;  // DateTimeOriginal, as the video's on-screen clock shows it
    int channel = 1;       // 1..6, as the user numbers them: ImageDescription "Channel N"
    std::optional<GpsPosition> position;  // the GPS tags, when present
};

// The payload of the APP1 segment ("Exif\0\0" and a little-endian TIFF block); empty
// when it cannot be made.
std::vector<std::uint8_t> MakeExifBlock(const PictureFacts& facts);

}  // namespace tavi
