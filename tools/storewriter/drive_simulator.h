#pragma once
// A vehicle driving along a road route in stop-and-go traffic: position, heading,
// speed, acceleration, supply voltage and the trigger inputs a recorder would see
// (brake lamp, indicators, reverse gear, tacho pulses).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/store_format.h"

namespace tavi {

struct DriveState {
    double latitude = 0;   // degrees, negative south
    double longitude = 0;  // degrees, negative west
    int heading = 0;       // degrees 0..359, 0 = north, clockwise
    double speedKmh = 0;
    double metres = 0;           // distance driven since the start
    std::int32_t accelX = 0;     // hundredths of g: forward
    std::int32_t accelY = 0;     // sideways
    std::int32_t accelZ = 0;     // vertical, about 100 at rest
    std::uint32_t voltage = 0;   // hundredths of a volt
    std::uint32_t triggers = 0;  // EventFlags trigger bits 0x40..0x400
};

class DriveSimulator {
public:
    // Names of the built-in routes; the first is the default.
    static std::vector<std::string> RouteNames();

    // Throws std::invalid_argument for an unknown route name.
    explicit DriveSimulator(std::string_view route);

    // State after driving `seconds`; `shock` adds the jolt of an impact.
    DriveState At(double seconds, bool shock) const;

    // Distance driven after `seconds`, in metres.
    double Distance(double seconds) const;

    // The side-data block of a state: texts in ddmm.mmmm / dddmm.mmmm form.
    static SideData ToSideData(const DriveState& state, bool gpsValid);

    // ddmm.mmmm (digits = 2) or dddmm.mmmm (digits = 3), '-' for south or west.
    static std::string FormatCoordinate(double degrees, int degreeDigits);

private:
    struct Point {
        double x, y;  // metres east and north of the first waypoint
    };
    double SpeedAt(double cycleSeconds) const;

    double originLat_ = 0;
    double originLon_ = 0;
    std::vector<Point> points_;
    std::vector<double> cumulative_;     // distance along the route to each point
    std::vector<double> cycleDistance_;  // distance covered after each tenth of a cycle second
};

}  // namespace tavi
