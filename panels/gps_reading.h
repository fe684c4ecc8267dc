#pragma once
// What the GPS panel shows: the position as two degrees-minutes-seconds lines and the
// heading its compass needle turns to. Kept from one fix to the next and across
// recordings; nothing resets it.

#include <string>

#include "panels/coordinate_text.h"

namespace tavi {

class GpsReading {
public:
    // The compass needle is drawn this many degrees further round than the heading.
    static constexpr int kNeedleOffset = 4;
    // Longest texts the recorder writes; anything beyond is not read.
    static constexpr std::size_t kCoordinateLength = 11;
    static constexpr std::size_t kHeadingLength = 3;

    // The three texts of a block with a fix (at most 11, 11 and 3 characters).
    void Update(const std::string& latitude, const std::string& longitude,
                const std::string& heading);

    const std::string& LatitudeText() const { return latitude_; }
    const std::string& LongitudeText() const { return longitude_; }
    int Heading() const { return heading_; }
    int NeedleDegrees() const { return kNeedleOffset + heading_; }

private:
    std::string latitude_ = kInitialLatitudeText;
    std::string longitude_ = kInitialLongitudeText;
    int heading_ = 0;
};

}  // namespace tavi
