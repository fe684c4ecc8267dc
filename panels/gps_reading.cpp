/*
 * Keeps the last GPS fix both as ready-made coordinate lines and as decimal degrees. Update
 * replaces all of it together, and the decimal and heading texts are built from it on request.
 */
#include "panels/gps_reading.h"

#include "panels/c_locale_text.h"
#include "panels/map_coordinate.h"

namespace tavi {

void GpsReading::Update(const std::string& latitude, const std::string& longitude,
                        const std::string& heading) {
    // No longer than the recorder's fields, whoever calls.
    latitude_ = CoordinateText(latitude.substr(0, kCoordinateLength), CoordinateAxis::Latitude);
    longitude_ = CoordinateText(longitude.substr(0, kCoordinateLength), CoordinateAxis::Longitude);
    // Stored as parsed, without reduction to one turn; the text methods do that.
    heading_ = ParseInt(heading.substr(0, kHeadingLength));
    latitudeDegrees_ = DegreeMinuteToDegrees(latitude.c_str(), kCoordinateLength);
    longitudeDegrees_ = DegreeMinuteToDegrees(longitude.c_str(), kCoordinateLength);
    hasFix_ = true;
}

std::string GpsReading::DecimalPositionText() const {
    return Format("%.5f, %.5f", latitudeDegrees_, longitudeDegrees_);
}

std::string GpsReading::HeadingText() const {
    // The remainder of a negative number is negative in C++, hence the added turn: -90 becomes
    // 270.
    const int degrees = ((heading_ % 360) + 360) % 360;
    return Format("%d\u00b0 %s", degrees, CompassPoint(degrees));
}

const char* CompassPoint(int degrees) {
    static const char* const kPoints[] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                          "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    // 350 gives (700 + 22) / 45 = 16, which the last modulo wraps to "N".
    const int d = ((degrees % 360) + 360) % 360;
    // Each point covers 22.5 degrees centred on it: in halves of a degree, 45 wide.
    return kPoints[((2 * d + 22) / 45) % 16];
}

}  // namespace tavi
