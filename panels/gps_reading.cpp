#include "panels/gps_reading.h"

#include "panels/c_locale_text.h"

namespace tavi {

void GpsReading::Update(const std::string& latitude, const std::string& longitude,
                        const std::string& heading) {
    latitude_ = CoordinateText(latitude, CoordinateAxis::Latitude);
    longitude_ = CoordinateText(longitude, CoordinateAxis::Longitude);
    heading_ = ParseInt(heading);
}

}  // namespace tavi
