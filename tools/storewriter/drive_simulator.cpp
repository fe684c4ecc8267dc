/*
 * Turns a time in seconds into the state of a vehicle that shuttles along a hand-traced route in a
 * repeating 90-second traffic cycle. The constructor projects the chosen route onto a flat metre
 * grid and tabulates the distance covered within one cycle. At() reads both tables without
 * changing them, so a given time and shock flag yield the same state whatever was asked before.
 * Speed comes straight from the cycle curve, position from the distance driven, and the sensor
 * values from speed, time and a small repeatable wobble.
 */
#include "tools/storewriter/drive_simulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace tavi {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMetresPerDegree = 111320.0;

struct Waypoint {
    double lat, lon;
};
// A route needs at least two distinct points: At() interpolates between neighbours and takes the
// driven distance modulo twice the route length.
struct Route {
    const char* name;
    std::vector<Waypoint> points;
};

// Street routes traced by hand; they cover both signs of latitude and longitude.
const std::vector<Route>& Routes() {
    static const std::vector<Route> routes = {
        {"harbour",  // south and east
         {{-33.86110, 151.21070},
          {-33.86520, 151.20990},
          {-33.86880, 151.20920},
          {-33.87310, 151.20700},
          {-33.87620, 151.20580},
          {-33.87950, 151.20530},
          {-33.88270, 151.20310},
          {-33.88480, 151.20070},
          {-33.88620, 151.19660},
          {-33.88850, 151.19260},
          {-33.89210, 151.18960},
          {-33.89530, 151.18540}}},
        {"greenwich",  // north, crossing from west to east of the prime meridian
         {{51.47760, -0.01420},
          {51.47920, -0.00970},
          {51.48100, -0.00610},
          {51.48260, -0.00300},
          {51.48380, 0.00080},
          {51.48530, 0.00450},
          {51.48790, 0.00720},
          {51.49050, 0.00930},
          {51.49340, 0.01150},
          {51.49620, 0.01600}}},
        {"bay",  // north and west
         {{37.79550, -122.39370},
          {37.79280, -122.39720},
          {37.78960, -122.40130},
          {37.78660, -122.40500},
          {37.78370, -122.40880},
          {37.78090, -122.41250},
          {37.77760, -122.41660},
          {37.77490, -122.41940},
          {37.77260, -122.42330}}},
    };
    return routes;
}

// Stop-and-go cycle: wait, speed up, cruise with some swing, brake, wait.
constexpr double kCycle = 90.0;
constexpr double kCruiseKmh = 52.0;

// A deterministic wobble in [-1, 1] from a time, for road vibration.
double Wobble(double t, double salt) {
    // Both factors lie in [-1, 1], so the product does too. At() passes a different salt for each
    // sensor to give each its own noise.
    return std::sin(t * 12.9898 + salt * 78.233) * std::cos(t * 4.1414 + salt);
}

}  // namespace

std::vector<std::string> DriveSimulator::RouteNames() {
    std::vector<std::string> names;
    for (const auto& r : Routes()) names.emplace_back(r.name);
    return names;
}

DriveSimulator::DriveSimulator(std::string_view route) {
    const auto& routes = Routes();
    const auto it =
        std::find_if(routes.begin(), routes.end(), [&](const Route& r) { return route == r.name; });
    if (it == routes.end()) throw std::invalid_argument("unknown route: " + std::string(route));
    originLat_ = it->points.front().lat;
    originLon_ = it->points.front().lon;
    // A degree of longitude shrinks with the cosine of the latitude. At 33.86 degrees south the
    // factor is about 0.83, so 0.01 degrees east is about 924 m instead of 1113 m.
    const double lonScale = std::cos(originLat_ * kPi / 180.0);
    double total = 0;
    for (const auto& p : it->points) {
        const Point q{(p.lon - originLon_) * kMetresPerDegree * lonScale,
                      (p.lat - originLat_) * kMetresPerDegree};
        if (!points_.empty()) total += std::hypot(q.x - points_.back().x, q.y - points_.back().y);
        points_.push_back(q);
        cumulative_.push_back(total);
    }
    // Distance over one cycle, integrated in tenths of a second.
    double covered = 0;
    cycleDistance_.push_back(0);
    for (int i = 1; i <= int(kCycle * 10); ++i) {
        // Samples the speed in the middle of each tenth, divides by 3.6 for metres per second and
        // by 10 for the step. A full cycle comes to about 852 m.
        covered += SpeedAt((i - 0.5) / 10.0) / 3.6 / 10.0;
        cycleDistance_.push_back(covered);
    }
}

double DriveSimulator::SpeedAt(double t) const {
    // The pieces meet without a jump: the cosine ramps run from 0 to 52 and back, and the 46
    // seconds of cruise hold two whole 23-second swings between 43 and 61 km/h, so the sine is
    // back at zero when braking starts.
    if (t < 8) return 0;
    if (t < 22) return kCruiseKmh * 0.5 * (1 - std::cos(kPi * (t - 8) / 14));
    if (t < 68) return kCruiseKmh + 9 * std::sin(2 * kPi * (t - 22) / 23);
    if (t < 80) return kCruiseKmh * 0.5 * (1 + std::cos(kPi * (t - 68) / 12));
    return 0;
}

double DriveSimulator::Distance(double seconds) const {
    const double cycles = std::floor(seconds / kCycle);
    const double inCycle = seconds - cycles * kCycle;
    // Linear interpolation between table entries: 105.25 s is one full cycle plus 15.25 s, so i is
    // 152 and frac 0.5. The cap at size - 2 keeps entry i + 1 inside the table.
    const auto i = std::min(std::size_t(inCycle * 10), cycleDistance_.size() - 2);
    const double frac = inCycle * 10 - double(i);
    const double partial = cycleDistance_[i] + (cycleDistance_[i + 1] - cycleDistance_[i]) * frac;
    return cycles * cycleDistance_.back() + partial;
}

DriveState DriveSimulator::At(double seconds, bool shock) const {
    DriveState s;
    const double inCycle = std::fmod(std::max(0.0, seconds), kCycle);
    s.speedKmh = SpeedAt(inCycle);

    // Drive to the end of the route and back again, forever.
    const double length = cumulative_.back();
    s.metres = Distance(seconds);
    // On a route of 1000 m, 1700 m driven folds back to 300 m from the start on the return leg,
    // and 2300 m to 300 m on the outward leg.
    double d = std::fmod(s.metres, 2 * length);
    const bool returning = d > length;
    if (returning) d = 2 * length - d;
    const auto next = std::size_t(std::upper_bound(cumulative_.begin(), cumulative_.end(), d) -
                                  cumulative_.begin());
    const std::size_t seg = std::clamp<std::size_t>(next, 1, points_.size() - 1) - 1;
    const Point& a = points_[seg];
    const Point& b = points_[seg + 1];
    const double segLength = cumulative_[seg + 1] - cumulative_[seg];
    const double f = segLength > 0 ? (d - cumulative_[seg]) / segLength : 0;
    const double x = a.x + (b.x - a.x) * f;
    const double y = a.y + (b.y - a.y) * f;
    s.latitude = originLat_ + y / kMetresPerDegree;
    // Must undo the constructor's projection with the same origin latitude, or the waypoints would
    // not come back where they were.
    s.longitude = originLon_ + x / (kMetresPerDegree * std::cos(originLat_ * kPi / 180.0));
    double bearing = std::atan2(b.x - a.x, b.y - a.y) * 180.0 / kPi;
    if (returning) bearing += 180;
    // Rounding can give 360 and atan2 can give negatives; the double modulo maps 360 to 0 and -45
    // to 315.
    s.heading = (int(std::lround(bearing)) % 360 + 360) % 360;

    // Forward acceleration from the speed curve; sideways from swinging speed.
    const double dv =
        (SpeedAt(inCycle + 0.25) - SpeedAt(std::max(0.0, inCycle - 0.25))) / 3.6 / 0.5;
    s.accelX = std::int32_t(std::lround(dv / 9.81 * 100 + 2 * Wobble(seconds, 1)));
    s.accelY =
        std::int32_t(std::lround(s.speedKmh / 10 * std::sin(seconds / 5) + 2 * Wobble(seconds, 2)));
    s.accelZ = std::int32_t(std::lround(100 + (s.speedKmh > 0 ? 6 : 1) * Wobble(seconds, 3)));
    if (shock) {
        s.accelX -= 160;
        s.accelY += 70;
        s.accelZ += 140;
    }

    // Charging while the engine pulls, a little lower while idling.
    s.voltage = std::uint32_t(std::lround(1372 + 18 * std::sin(seconds / 40) +
                                          (s.speedKmh > 1 ? 20 : -35) + 3 * Wobble(seconds, 4)));

    if (inCycle >= 68 && inCycle < 80) s.triggers |= EventFlags::Trigger1;  // brake lamp
    if (inCycle >= 40 && inCycle < 52) s.triggers |= EventFlags::Trigger2;  // left indicator
    if (inCycle >= 58 && inCycle < 64) s.triggers |= EventFlags::Trigger3;  // right indicator
    if (inCycle >= 83 && inCycle < 88) s.triggers |= EventFlags::Trigger4;  // reverse gear
    if (s.speedKmh > 1 && std::int64_t(seconds) % 2 == 0) s.triggers |= EventFlags::TachoTrigger;
    return s;
}

std::string DriveSimulator::FormatCoordinate(double degrees, int degreeDigits) {
    // Whole ten-thousandths of a minute, so rounding never yields 60.0000 minutes.
    const auto units = std::llround(std::fabs(degrees) * 600000.0);
    // -33.8611 degrees gives 20316660 units: 33 whole degrees and 516660 left, printed as
    // -3351.6660.
    const long long whole = units / 600000;
    const long long minuteUnits = units % 600000;
    char text[24];
    // The sign is printed apart from the digits, so -0.0142 keeps its minus although its degrees
    // are zero, while a value that rounds to 0 units gets none.
    std::snprintf(text, sizeof text, "%s%0*lld%02lld.%04lld", degrees < 0 && units ? "-" : "",
                  degreeDigits, whole, minuteUnits / 10000, minuteUnits % 10000);
    return text;
}

SideData DriveSimulator::ToSideData(const DriveState& state, bool gpsValid) {
    SideData side;
    side.gpsValid = gpsValid ? 1 : 0;
    side.speed = std::uint16_t(std::lround(state.speedKmh));
    // Without a fix the three text fields stay as SideData initialises them; speed and
    // accelerations are filled in either way.
    if (gpsValid) {
        std::snprintf(side.latitude, sizeof side.latitude, "%s",
                      FormatCoordinate(state.latitude, 2).c_str());
        std::snprintf(side.longitude, sizeof side.longitude, "%s",
                      FormatCoordinate(state.longitude, 3).c_str());
        std::snprintf(side.heading, sizeof side.heading, "%d", state.heading);
    }
    side.accelX = state.accelX;
    side.accelY = state.accelY;
    side.accelZ = state.accelZ;
    return side;
}

}  // namespace tavi
