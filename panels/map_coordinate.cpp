/*
 * Parses the recorder's coordinate and heading texts into numbers and prints coordinates for the
 * map page. Both parsers stop at maxLength, so the text needs no terminating zero.
 */
#include "panels/map_coordinate.h"

#include "panels/c_locale_text.h"

namespace tavi {

float DegreeMinuteToDegrees(const char* text, std::size_t maxLength) {
    std::size_t length = 0;
    while (length < maxLength && text[length] != '\0') ++length;
    const std::string value(text, length);

    const std::size_t dot = value.rfind('.');
    const long point = dot == std::string::npos ? -1 : long(dot);
    // The two digits before the dot belong to the minutes. "3723.2475" has its dot at 4, so the
    // degrees are "37" and the minutes "23.2475", about 37.38746. Without a dot the whole text
    // counts as minutes.
    const long degreeLength = point - 2;
    const std::string degreePart =
        degreeLength > 0 ? value.substr(0, std::size_t(degreeLength)) : "";
    const long minuteLength = long(length) - point + 2;
    const std::string minutePart =
        minuteLength < long(length) ? value.substr(length - std::size_t(minuteLength)) : value;

    float minutes = float(ParseDouble(minutePart));
    // A southern or western position below one degree ("-0030.5000") has a degree
    // part that reads as zero; its sign is still in the text, so keep it.
    const bool negative =
        ParseInt(degreePart) < 0 || (!degreePart.empty() && degreePart.front() == '-');
    // Minutes take the sign of the degrees: "-3330.0000" gives -33 - 0.5 = -33.5.
    if (negative) minutes = -minutes;
    const double degrees = ParseDouble(degreePart);
    return float(degrees + double(minutes / 60.0f));
}

std::string FormatMapCoordinate(float degrees) { return Format("%.6f", double(degrees)); }

}  // namespace tavi

namespace tavi {

std::optional<int> MapHeadingDegrees(const char* text, std::size_t maxLength) {
    int degrees = 0;
    std::size_t digits = 0;
    for (; digits < maxLength && text[digits] >= '0' && text[digits] <= '9'; ++digits)
        degrees = degrees * 10 + (text[digits] - '0');
    if (digits == 0) return std::nullopt;
    // Wraps full turns, so "360" becomes 0.
    return degrees % 360;
}

}  // namespace tavi
