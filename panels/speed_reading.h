#pragma once
// What the speed panel shows, derived from the recorded speed of each block with a GPS
// fix: the speed in km/h and mph, the change of speed since the update before (m/s per
// update) and the speed in miles per second. The speed before is never reset, so the
// first update of a playback is measured against the last speed of the one before.
// The float steps are kept as they are so that the printed digits come out the same.

#include <string>

namespace tavi {

class SpeedReading {
public:
    // The needle is drawn this many degrees further round than the speed in km/h, which
    // puts 0 km/h at the lower left of the dial.
    static constexpr int kNeedleOffset = 56;

    // `recordedSpeed`: km/h, 0 to 65535.
    void Update(int recordedSpeed);

    int Speed() const { return speed_; }
    int NeedleDegrees() const { return kNeedleOffset + speed_; }

    std::string SpeedText() const;           // "%03d"
    std::string SpeedMphText() const;        // "%03d"
    std::string SpeedChangeText() const;     // "%02.1f"
    std::string MilesPerSecondText() const;  // "%1.03f"

private:
    int speed_ = 0;
    int previousSpeed_ = 0;
    int speedMph_ = 0;
    float speedChange_ = 0;
    float previousSpeedMs_ = 0;
    float milesPerSecond_ = 0;
};

}  // namespace tavi
