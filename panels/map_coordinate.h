#pragma once
// Turns the recorder's degree-minute texts into the decimal degrees the map page is
// given. The arithmetic follows the recorder software's own rounding (minutes in
// 32-bit float, the sum rounded to float) so positions match the ones users know.

#include <cstddef>
#include <string>

namespace tavi {

// "ddmm.mmmm" or "dddmm.mmmm", minus for south and west, at most maxLength characters
// read. Text that is no number reads as 0.
float DegreeMinuteToDegrees(const char* text, std::size_t maxLength);

// The degrees as the page receives them: "%.6f". Built from a number, so nothing of a
// recording's text ever reaches the page's script.
std::string FormatMapCoordinate(float degrees);

}  // namespace tavi

#include <optional>

namespace tavi {

// The recorded heading text as whole degrees 0-359; none when it holds no number.
std::optional<int> MapHeadingDegrees(const char* text, std::size_t maxLength);

}  // namespace tavi
