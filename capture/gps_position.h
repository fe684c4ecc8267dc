#pragma once
// A recorded GPS position as whole degrees and decimal minutes, read from the texts of a
// side-data block ("ddmm.mmmm" and "dddmm.mmmm", a leading minus for south and west).

#include <optional>
#include <string_view>

#include "store/store_format.h"

namespace tavi {

struct GpsCoordinate {
    bool negative = false;  // south or west
    int degrees = 0;
    int minuteTenThousandths = 0;  // 0 .. 599,999

    double Decimal() const;
};

struct GpsPosition {
    GpsCoordinate latitude;
    GpsCoordinate longitude;

    // The block's position; empty without a fix or when a text is not a position.
    static std::optional<GpsPosition> FromSideData(const SideData& block);
};

// One coordinate text; empty unless it is a number with whole minutes below 60 and at
// most `maxDegrees` degrees.
std::optional<GpsCoordinate> ParseGpsCoordinate(std::string_view text, int maxDegrees);

}  // namespace tavi
