/*
 * Turns coordinate texts into decimal degrees by separating whole degrees from minutes. Both
 * coordinates go through the same function with their own limit, and a position comes out only
 * when both are usable.
 */
#include "export/recorded_position.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace tavi {

std::optional<double> DegreesFromMinutesText(std::string_view text, double maxDegrees) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    // strtod needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // Refuses trailing characters, and also "inf" and "nan", which strtod accepts.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    const bool negative = copy.front() == '-';
    const double magnitude = std::fabs(value);
    // Split without the sign, since floor would round a negative value away from zero. "-3330.5"
    // gives 33 degrees and 30.5 minutes, so -33.508333.
    const double degrees = std::floor(magnitude / 100.0);
    const double minutes = magnitude - degrees * 100.0;
    if (minutes >= 60.0) return std::nullopt;
    const double decimal = degrees + minutes / 60.0;
    if (decimal > maxDegrees) return std::nullopt;
    return negative ? -decimal : decimal;
}

std::optional<RecordedPosition> PositionFromTexts(std::string_view latitude,
                                                  std::string_view longitude) {
    const auto lat = DegreesFromMinutesText(latitude, 90.0);
    const auto lon = DegreesFromMinutesText(longitude, 180.0);
    if (!lat || !lon) return std::nullopt;
    return RecordedPosition{*lat, *lon};
}

}  // namespace tavi
