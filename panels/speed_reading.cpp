/*
 * Derives the speed panel's figures from each recorded speed and formats them as text. Update must
 * run once per recorded value, since each call becomes the base for the next change.
 */
#include "panels/speed_reading.h"

#include <algorithm>

#include "panels/c_locale_text.h"

namespace tavi {

void SpeedReading::Update(int recordedSpeed) {
    // The recorder's field is 16 bits wide.
    speed_ = std::clamp(recordedSpeed, 0, 65535);
    // Cut to whole mph: 100 km/h gives 62.5, stored as 62.
    speedMph_ = int(double(speed_) / 1.6);
    const float speedMs = float(double(speed_) / 3.6);
    previousSpeedMs_ = float(double(previousSpeed_) / 3.6);
    speedChange_ = speedMs - previousSpeedMs_;
    milesPerSecond_ = float(double(speedMph_) / 3600.0);
    // Must come after the change is computed; 36 then 54 km/h gives 15 - 10 = 5 m/s.
    previousSpeed_ = speed_;
}

std::string SpeedReading::SpeedText() const { return Format("%03d", speed_); }

std::string SpeedReading::SpeedMphText() const { return Format("%03d", speedMph_); }

std::string SpeedReading::SpeedChangeText() const { return Format("%02.1f", double(speedChange_)); }

std::string SpeedReading::MilesPerSecondText() const {
    return Format("%1.03f", double(milesPerSecond_));
}

}  // namespace tavi
