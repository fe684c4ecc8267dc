#include "panels/coordinate_text.h"

#include <climits>
#include <cmath>

#include "panels/c_locale_text.h"

namespace tavi {

std::string CoordinateText(const std::string& recorded, CoordinateAxis axis) {
    const bool latitude = axis == CoordinateAxis::Latitude;
    const char* positive = latitude ? "N" : "E";
    const char* negative = latitude ? "S" : "W";

    double value = ParseDouble(recorded) / 100.0;
    // "inf", "nan" or an exponent beyond an int of degrees is not a position.
    if (!std::isfinite(value) || std::fabs(value) >= double(INT_MAX)) value = 0;

    double degrees = 0;
    const double fraction = std::modf(value, &degrees);
    double minutes = 0;
    const double minuteFraction = std::modf(fraction * 100.0, &minutes);
    const double seconds = minuteFraction * 60.0;

    // A position north (east) of the line but less than a degree from it is north
    // (east) too, although its whole degrees are 0.
    const char* letter = value > 0 ? positive : negative;
    int wholeDegrees = int(std::fabs(degrees));
    int wholeMinutes = int(std::fabs(minutes));
    std::string secondsText = Format("%.2f", std::fabs(seconds));
    // Seconds a hair below 60 print as 60.00: carry them, as a clock would.
    if (secondsText == "60.00") {
        secondsText = "0.00";
        if (++wholeMinutes == 60) {
            wholeMinutes = 0;
            ++wholeDegrees;
        }
    }
    return Format("%s %02d-%02d-%s", letter, wholeDegrees, wholeMinutes, secondsText.c_str());
}

}  // namespace tavi
