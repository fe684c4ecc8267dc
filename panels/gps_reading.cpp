#include "panels/gps_reading.h"

#include "panels/c_locale_text.h"

namespace tavi {

void GpsReading::Update(const std::string& latitude, const std::string& longitude,
                        const std::string& heading) {
    // No longer than the recorder's fields, whoever calls.
    latitude_ = CoordinateText(latitude.substr(0, kCoordinateLength), CoordinateAxis::Latitude);
    longitude_ = CoordinateText(longitude.substr(0, kCoordinateLength), CoordinateAxis::Longitude);
    heading_ = ParseInt(heading.substr(0, kHeadingLength));
}

}  // namespace tavi
