#pragma once
// A recorded coordinate (degrees times 100 plus minutes, with the fraction of the
// minutes: 3745.1234 is 37 degrees 45.1234 minutes, negative for south or west) as the
// degrees-minutes-seconds line of the GPS panel: "N 37-45-7.40".

#include <string>

namespace tavi {

enum class CoordinateAxis { Latitude, Longitude };

// Shown until the first fix arrives; their shape differs from the computed lines.
inline constexpr const char* kInitialLatitudeText = "N 00-00-00.0";
inline constexpr const char* kInitialLongitudeText = "E 000-00-00.0";

// A text that is no number, or no finite one, reads as 0: "S 00-00-0.00" ("W ...").
std::string CoordinateText(const std::string& recorded, CoordinateAxis axis);

}  // namespace tavi
