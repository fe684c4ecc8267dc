/*
 * Checks the simulated drive from its coordinate text to the side data made from it. A
 * DriveSimulator is built for a named route, At gives the state of the drive at a given second,
 * and ToSideData turns that state into record fields with or without a GPS fix. The tests sample
 * At directly, so they need no stored files.
 */
#include "tools/storewriter/drive_simulator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavi {
namespace {

TEST(DriveSimulator, FormatsCoordinatesAsDegreesAndMinutes) {
    struct Case {
        double degrees;
        int digits;
        const char* text;
    };
    // The digits count the degrees alone, and two digits of minutes follow: 33.8611 is 33 degrees
    // and 0.8611 * 60 = 51.6660 minutes. The sign survives when the degrees are zero, as in
    // -0.0142, but is dropped when the whole value rounds to zero.
    const Case cases[] = {
        {-33.8611, 2, "-3351.6660"},
        {151.2107, 3, "15112.6420"},
        {-0.0142, 3, "-00000.8520"},
        {0.0, 2, "0000.0000"},
        {51.5, 2, "5130.0000"},
        {-122.3937, 3, "-12223.6220"},
        {-179.99999999, 3, "-18000.0000"},  // rounds up into the next degree, not to 60 minutes
        {9.99999999, 2, "1000.0000"},
        {-0.00000001, 2, "0000.0000"},
        {89.1234567, 2, "8907.4074"},
    };
    for (const Case& c : cases) {
        const std::string text = DriveSimulator::FormatCoordinate(c.degrees, c.digits);
        EXPECT_EQ(text, c.text) << c.degrees;
        EXPECT_LE(text.size(), 11u) << "field holds 11 characters";
    }
}

TEST(DriveSimulator, DrivesAlongEveryRouteInStopAndGoTraffic) {
    for (const std::string& route : DriveSimulator::RouteNames()) {
        SCOPED_TRACE(route);
        const DriveSimulator drive(route);
        const DriveState start = drive.At(0, false);
        // Starting at -1 lets the first sample pass the check even when it is at 0 metres.
        double lastMetres = -1, maxStep = 0, maxSpeed = 0;
        bool stopped = false, braking = false, tacho = false;
        DriveState previous = start;
        for (int t = 0; t <= 600; ++t) {
            const DriveState s = drive.At(t, false);
            EXPECT_GE(s.metres, lastMetres) << t;
            lastMetres = s.metres;
            EXPECT_GE(s.heading, 0);
            EXPECT_LT(s.heading, 360);
            EXPECT_GE(s.voltage, 1200u);
            EXPECT_LE(s.voltage, 1450u);
            EXPECT_NEAR(s.accelZ, 100, 20);
            // Never jumps: one second at city speed moves well under 30 m.
            const double step = std::hypot((s.latitude - previous.latitude) * 111320.0,
                                           (s.longitude - previous.longitude) * 111320.0 *
                                               std::cos(s.latitude * 3.14159265 / 180));
            // The step is in metres: a degree of latitude is about 111320 m, and a degree of
            // longitude shrinks with the cosine of the latitude.
            maxStep = std::max(maxStep, step);
            maxSpeed = std::max(maxSpeed, s.speedKmh);
            // Second 0 is left out, so standing still at the start does not count as a stop.
            stopped |= t > 0 && s.speedKmh == 0;
            // The trigger has to coincide with falling speed, which is why previous is replaced at
            // the end of the loop body.
            braking |= (s.triggers & EventFlags::Trigger1) && s.speedKmh < previous.speedKmh;
            tacho |= (s.triggers & EventFlags::TachoTrigger) != 0;
            // 0x7C0 covers bits 6 to 10; a bit set elsewhere fails.
            EXPECT_EQ(s.triggers & ~0x7C0u, 0u) << "only trigger and tacho bits";
            previous = s;
        }
        EXPECT_LT(maxStep, 30.0);
        EXPECT_GT(maxSpeed, 40.0);
        EXPECT_LT(maxSpeed, 70.0);
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(braking);
        EXPECT_TRUE(tacho);
        EXPECT_GT(lastMetres, 3000.0);
    }
}

TEST(DriveSimulator, ShockJoltsTheAccelerometer) {
    const DriveSimulator drive("harbour");
    // Both states are taken at the same second, so the shock flag is the sole difference between
    // them.
    const DriveState calm = drive.At(30, false);
    const DriveState hit = drive.At(30, true);
    EXPECT_GT(std::abs(hit.accelX - calm.accelX), 100);
    EXPECT_GT(hit.accelZ - calm.accelZ, 100);
    EXPECT_EQ(hit.latitude, calm.latitude);
}

TEST(DriveSimulator, SideDataWithoutFixHasNoPosition) {
    const DriveSimulator drive("greenwich");
    const DriveState s = drive.At(40, false);
    const SideData fixed = DriveSimulator::ToSideData(s, true);
    const SideData lost = DriveSimulator::ToSideData(s, false);
    EXPECT_EQ(fixed.gpsValid, 1);
    EXPECT_EQ(std::string(fixed.latitude), DriveSimulator::FormatCoordinate(s.latitude, 2));
    EXPECT_EQ(std::string(fixed.longitude), DriveSimulator::FormatCoordinate(s.longitude, 3));
    EXPECT_EQ(std::string(fixed.heading), std::to_string(s.heading));
    EXPECT_EQ(fixed.speed, std::lround(s.speedKmh));
    EXPECT_EQ(lost.gpsValid, 0);
    EXPECT_STREQ(lost.latitude, "");
    EXPECT_STREQ(lost.longitude, "");
    // Losing the fix blanks the position but leaves speed and acceleration as they were.
    EXPECT_EQ(lost.speed, fixed.speed);
    EXPECT_EQ(lost.accelZ, fixed.accelZ);
}

TEST(DriveSimulator, UnknownRouteIsRefused) {
    EXPECT_THROW(DriveSimulator("atlantis"), std::invalid_argument);
}

}  // namespace
}  // namespace tavi
