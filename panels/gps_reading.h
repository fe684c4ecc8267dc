#pragma once
// What the GPS panel shows: the position as two degrees-minutes-seconds lines and in
// decimal degrees, and the heading in degrees, as a compass point and as the turn of
// its compass needle. Kept from one fix to the next and across recordings; nothing
// resets it.

#include <string>

#include "panels/coordinate_text.h"

namespace tavi {

class GpsReading {
public:
    // The compass needle is drawn this many degrees further round than the heading:
    // a small correction for the hub sitting left of the needle's unturned tip...
    static constexpr int kNeedleOffset = 4;
    // ...and half a turn, because the unturned needle points down while the rose has
    // north at the top: heading 0 points at N, 90 at E.
    static constexpr int kNorthUp = 180;
    // Longest texts the recorder writes; anything beyond is not read.
    static constexpr std::size_t kCoordinateLength = 11;
    static constexpr std::size_t kHeadingLength = 3;

    // The three texts of a block with a fix (at most 11, 11 and 3 characters).
    void Update(const std::string& latitude, const std::string& longitude,
                const std::string& heading);

    const std::string& LatitudeText() const { return latitude_; }
    const std::string& LongitudeText() const { return longitude_; }
    int Heading() const { return heading_; }
    int NeedleDegrees() const { return kNeedleOffset + kNorthUp + heading_; }

    // Whether a block with a fix has been taken.
    bool HasFix() const { return hasFix_; }
    // The position of the last fix in decimal degrees (south and west negative).
    double LatitudeDegrees() const { return latitudeDegrees_; }
    double LongitudeDegrees() const { return longitudeDegrees_; }
    // "-37.75206, 127.02500": five decimals, about a metre.
    std::string DecimalPositionText() const;
    // "237° SW": the heading in whole degrees (0-359) and its point of a 16-point rose.
    std::string HeadingText() const;

private:
    std::string latitude_ = kInitialLatitudeText;
    std::string longitude_ = kInitialLongitudeText;
    int heading_ = 0;
    bool hasFix_ = false;
    double latitudeDegrees_ = 0;
    double longitudeDegrees_ = 0;
};

// The point of a 16-point compass rose nearest to a heading in degrees (any whole
// number, taken round the circle): 0 "N", 22 "NNE", 45 "NE", 90 "E", 350 "N".
const char* CompassPoint(int degrees);

}  // namespace tavi
