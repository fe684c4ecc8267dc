#pragma once
// A position from the side-data block's texts: "ddmm.mmmm" / "dddmm.mmmm" (degrees
// times 100 plus minutes, negative for south or west) turned into decimal degrees.

#include <optional>
#include <string_view>

namespace tavi {

// Decimal degrees of one coordinate text, computed in double precision. Empty when the
// text is not a number, its minutes are 60 or more, or it lies beyond maxDegrees.
std::optional<double> DegreesFromMinutesText(std::string_view text, double maxDegrees);

struct RecordedPosition {
    double latitude = 0;
    double longitude = 0;
};

// Both coordinates, or empty when either text is unusable.
std::optional<RecordedPosition> PositionFromTexts(std::string_view latitude,
                                                  std::string_view longitude);

}  // namespace tavi
