// The figures the telemetry panels show, computed without a window.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "panels/accel_levels.h"
#include "panels/coordinate_text.h"
#include "panels/gps_reading.h"
#include "panels/lamp_rows.h"
#include "panels/map_coordinate.h"
#include "panels/needle_geometry.h"
#include "panels/speed_reading.h"

namespace tavi {
namespace {

// Checks the texts, angles and pixels that the panel helpers work out, with no window or painting
// involved. Small case structs feed the parameterised tests for coordinates, needle and speed,
// while the other tests loop over local tables or drive a reading object through its updates and
// then ask for its figures. Reading objects keep state between updates, so the order of calls
// matters for the speed change and the peaks. The locale is shared by the whole process, so the
// test that switches it has to put it back before it ends.
struct CoordinateCase {
    // Degrees times one hundred plus minutes: "3745.1234" is 37 degrees and 45.1234 minutes, and
    // the fraction of the minute gives 0.1234 * 60 = 7.40 seconds.
    const char* recorded;
    CoordinateAxis axis;
    const char* shown;
};

class CoordinateTextTest : public ::testing::TestWithParam<CoordinateCase> {};

TEST_P(CoordinateTextTest, ShowsDegreesMinutesSeconds) {
    const CoordinateCase& c = GetParam();
    // Generated case names end in a plain index, so the recorded text goes into the message to
    // tell which row failed.
    EXPECT_EQ(CoordinateText(c.recorded, c.axis), c.shown) << "recorded \"" << c.recorded << '"';
}

constexpr auto Lat = CoordinateAxis::Latitude;
constexpr auto Lon = CoordinateAxis::Longitude;

INSTANTIATE_TEST_SUITE_P(
    Cases, CoordinateTextTest,
    ::testing::Values(
        CoordinateCase{"3745.1234", Lat, "N 37-45-7.40"},
        CoordinateCase{"-3745.1234", Lat, "S 37-45-7.40"},
        CoordinateCase{"12701.5000", Lon, "E 127-01-30.00"},
        CoordinateCase{"-12158.3891", Lon, "W 121-58-23.35"},
        CoordinateCase{"0000.0000", Lat, "S 00-00-0.00"},
        CoordinateCase{"0000.0000", Lon, "W 00-00-0.00"},
        // Not a number: read as 0.
        CoordinateCase{"", Lat, "S 00-00-0.00"}, CoordinateCase{"N/A", Lon, "W 00-00-0.00"},
        // Read as atof reads: white space first, anything after the number ignored.
        CoordinateCase{"  3745.1234xyz", Lat, "N 37-45-7.40"},
        // Less than a degree from the line still has the side of its sign.
        CoordinateCase{"0030.0000", Lat, "N 00-30-0.00"},
        CoordinateCase{"-0030.0000", Lat, "S 00-30-0.00"},
        CoordinateCase{"00015.0000", Lon, "E 00-15-0.00"},
        // Numbers that are no position must not reach an int conversion.
        CoordinateCase{"inf", Lat, "S 00-00-0.00"}, CoordinateCase{"-nan", Lon, "W 00-00-0.00"},
        CoordinateCase{"1e300", Lat, "S 00-00-0.00"}, CoordinateCase{"-9e99", Lon, "W 00-00-0.00"},
        // Seconds that would print as 60.00 carry into the minutes and the degrees.
        CoordinateCase{"3745.99999", Lat, "N 37-46-0.00"},
        CoordinateCase{"-5959.999999", Lat, "S 60-00-0.00"},
        CoordinateCase{"12759.9999", Lon, "E 127-59-59.99"},
        // The longest text a field holds.
        CoordinateCase{"99999999.99", Lat, "N 999999-99-59.40"}));

// Switches the process to a locale whose decimal mark is a comma, building one in a
// temporary folder when the system has none installed.
bool UseDecimalCommaLocale() {
    // A null result means the locale could not be loaded and the current one is still in force, so
    // building one is tried just in that case.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        const std::string folder = ::testing::TempDir() + "tavi-panel-locales";
        // The single quotes keep a folder path with spaces in one piece, and && runs localedef
        // only once the folder exists.
        const std::string build = "mkdir -p '" + folder + "' && localedef -i de_DE -f UTF-8 '" +
                                  folder + "/de_DE.UTF-8' >/dev/null 2>&1";
        (void)std::system(build.c_str());
        // The C library searches LOCPATH for compiled locales, so the second setlocale can find
        // the one just built. That second call also decides success, which is why the exit status
        // of the command is dropped. The variable stays set afterwards; the "C" locale is built in
        // and does not need it.
        setenv("LOCPATH", folder.c_str(), 1);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) return false;
    }
    // Loading a locale by name does not prove what its decimal mark is, so the mark itself is
    // compared.
    return std::string(std::localeconv()->decimal_point) == ",";
}

// A plain TEST, so it runs once instead of once per row of the coordinate table.
TEST(CoordinateTextTest, PointIsTheDecimalMarkInEveryLocale) {
    // The window toolkit switches the process to the user's locale at start.
    if (!UseDecimalCommaLocale()) {
        // Needed on the skip path too: the helper can return false after a successful switch, when
        // the mark turned out not to be a comma.
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no locale with a decimal comma could be made";
    }
    char plain[16];
    std::snprintf(plain, sizeof plain, "%.1f", 2.5);
    // Proves that the C formatting functions really print a comma now. Without this check the
    // expectations below could pass in a locale that changes nothing.
    EXPECT_STREQ(plain, "2,5") << "the locale in use has no decimal comma";
    EXPECT_EQ(CoordinateText("3745.1234", Lat), "N 37-45-7.40");
    SpeedReading speed;
    // Two updates give a speed change to print: (100 - 90) / 3.6 = 2.8, a figure with a fraction
    // and so with a decimal mark.
    speed.Update(90);
    speed.Update(100);
    EXPECT_EQ(speed.SpeedChangeText(), "2.8");
    EXPECT_EQ(speed.MilesPerSecondText(), "0.017");
    // Exercises both directions under the comma locale, reading "45.1234" and printing the result.
    // Exact arithmetic gives 37.7520567, so the expected last digit also pins the precision and
    // rounding of the conversion.
    EXPECT_EQ(FormatMapCoordinate(DegreeMinuteToDegrees("-3745.1234", 11)), "-37.752056");
    // Later tests in this process format numbers as well. The checks above are EXPECTs, which do
    // not leave the function on failure, so this line is still reached.
    std::setlocale(LC_ALL, "C");
}

// The initial texts differ in form from a formatted zero, which would read "S 00-00-0.00", so a
// reading without a fix can be told from one recorded at zero.
TEST(GpsReadingTest, StartsWithTheInitialTextsAndTheNeedleNorth) {
    const GpsReading reading;
    EXPECT_EQ(reading.LatitudeText(), "N 00-00-00.0");
    EXPECT_EQ(reading.LongitudeText(), "E 000-00-00.0");
    EXPECT_EQ(reading.Heading(), 0);
    // Half a turn from the unturned needle (down) to north at the top of the rose.
    EXPECT_EQ(reading.NeedleDegrees(), 184);
    EXPECT_FALSE(reading.HasFix());
}

TEST(GpsReadingTest, HeadingAsDegreesAndCompassPoint) {
    // Sixteen points share the circle, 22.5 degrees each and centred on their direction, so N
    // reaches 11.25 degrees to either side: 11 is N and 12 is NNE, 348 is NNW and 349 is N. A
    // heading past the full circle is brought back first, 400 giving 40.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0", "0\u00b0 N"},       {"11", "11\u00b0 N"},   {"12", "12\u00b0 NNE"},
        {"45", "45\u00b0 NE"},    {"90", "90\u00b0 E"},   {"180", "180\u00b0 S"},
        {"225", "225\u00b0 SW"},  {"270", "270\u00b0 W"}, {"349", "349\u00b0 N"},
        {"348", "348\u00b0 NNW"}, {"400", "40\u00b0 NE"}, {"x", "0\u00b0 N"}};
    for (const auto& [text, shown] : cases) {
        GpsReading reading;
        reading.Update("3745.1234", "12701.5000", text);
        EXPECT_EQ(reading.HeadingText(), shown) << "heading text \"" << text << '"';
    }
}

TEST(GpsReadingTest, PositionInDecimalDegrees) {
    GpsReading reading;
    reading.Update("-3745.1234", "12701.5000", "90");
    EXPECT_TRUE(reading.HasFix());
    // 45.1234 minutes / 60 = 0.752057 degrees. The tolerance of 1e-5 leaves room for the rounding
    // of the stored value, such as the 127.025002 that the map link shows for this longitude.
    EXPECT_NEAR(reading.LatitudeDegrees(), -37.752057, 1e-5);
    EXPECT_NEAR(reading.LongitudeDegrees(), 127.025, 1e-5);
    EXPECT_EQ(reading.DecimalPositionText(), "-37.75206, 127.02500");
}

TEST(GpsReadingTest, HeadingReadsLikeAtoi) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"90", 90},
        {"359", 359},
        {"", 0},
        {"ab", 0},
        {" 45", 45},
        {"-5", -5},
        {"7x", 7},
        // Only the field's three characters are read.
        {"99999999999", 999}};
    // A fresh reading for each text keeps one heading from hiding a failure in the next. The
    // position is checked as well, since an odd heading must not disturb the coordinates of the
    // same update.
    for (const auto& [text, heading] : cases) {
        GpsReading reading;
        reading.Update("3745.1234", "12701.5000", text);
        EXPECT_EQ(reading.Heading(), heading) << "heading text \"" << text << '"';
        EXPECT_EQ(reading.LatitudeText(), "N 37-45-7.40");
        EXPECT_EQ(reading.LongitudeText(), "E 127-01-30.00");
    }
}

struct NeedleCase {
    // The full turn handed to NeedleFor, with the offset of the instrument already added.
    int degrees;
    int endX, endY;
};

class NeedleTest : public ::testing::TestWithParam<NeedleCase> {};

TEST_P(NeedleTest, EndsAtThePixelOfItsTurn) {
    const NeedleCase& c = GetParam();
    // The expected ends match the point (4, 54) turned by the angle and added to the centre (86,
    // 106), with fractions dropped. Heading 0 turns by 184 degrees: the offset becomes about
    // (-0.22, -54.15), and 85.78, 51.85 is cut to (85, 51).
    const NeedleGeometry n = NeedleFor(180, 230, c.degrees);
    EXPECT_EQ(n.centreX, 86);
    EXPECT_EQ(n.centreY, 106);
    EXPECT_EQ(n.endX, c.endX) << "at " << c.degrees << " degrees";
    EXPECT_EQ(n.endY, c.endY) << "at " << c.degrees << " degrees";
}

INSTANTIATE_TEST_SUITE_P(
    CompassAndSpeedometer, NeedleTest,
    ::testing::Values(
        // Compass: heading + 4 + 180, so that heading 0 points
        // up at N, 90 right at E, 180 down at S, 270 left at W.
        NeedleCase{GpsReading::kNeedleOffset + GpsReading::kNorthUp + 0, 85, 51},
        NeedleCase{GpsReading::kNeedleOffset + GpsReading::kNorthUp + 90, 140, 105},
        NeedleCase{GpsReading::kNeedleOffset + GpsReading::kNorthUp + 180, 86, 160},
        NeedleCase{GpsReading::kNeedleOffset + GpsReading::kNorthUp + 270, 31, 106},
        // Speedometer: km/h + 56.
        NeedleCase{SpeedReading::kNeedleOffset + 0, 43, 139},
        NeedleCase{SpeedReading::kNeedleOffset + 60, 35, 85},
        NeedleCase{SpeedReading::kNeedleOffset + 120, 78, 52},
        NeedleCase{SpeedReading::kNeedleOffset + 180, 128, 72},
        NeedleCase{SpeedReading::kNeedleOffset + 240, 136, 126}));

TEST(NeedleTest, KeepsTurningPastAFullCircle) {
    // 1000 km/h and more: one degree per km/h, round and round, never longer.
    for (int kmh : {1000, 1080, 65535}) {
        const NeedleGeometry n = NeedleFor(180, 230, SpeedReading::kNeedleOffset + kmh);
        // Each end coordinate can be off by less than one pixel, so the length can differ from
        // hypot(4, 54) = 54.15 by at most about 1.41, within the 1.5 allowed.
        const double length = std::hypot(n.endX - n.centreX, n.endY - n.centreY);
        EXPECT_NEAR(length, std::hypot(4, 54), 1.5) << kmh << " km/h";
    }
    const NeedleGeometry once = NeedleFor(180, 230, SpeedReading::kNeedleOffset + 120);
    // 720 is two full turns, so the needle has to come back to the same place. One pixel of slack
    // covers a tiny difference in sine or cosine that falls across a whole pixel.
    const NeedleGeometry thrice = NeedleFor(180, 230, SpeedReading::kNeedleOffset + 120 + 720);
    EXPECT_NEAR(once.endX, thrice.endX, 1);
    EXPECT_NEAR(once.endY, thrice.endY, 1);
}

struct SpeedCase {
    // Speeds in km/h, given to one reading in this order. An empty list shows the figures before
    // any update.
    std::vector<int> updates;
    const char* speed;
    const char* mph;
    const char* change;
    const char* perSecond;
};

class SpeedReadingTest : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedReadingTest, PrintsTheFiguresOfTheLastUpdate) {
    const SpeedCase& c = GetParam();
    SpeedReading reading;
    for (int speed : c.updates) reading.Update(speed);
    EXPECT_EQ(reading.SpeedText(), c.speed);
    EXPECT_EQ(reading.SpeedMphText(), c.mph);
    EXPECT_EQ(reading.SpeedChangeText(), c.change);
    EXPECT_EQ(reading.MilesPerSecondText(), c.perSecond);
}

// The mph figures fit km/h * 0.625 with the fraction dropped: 90 gives 56.25, shown as 056. The
// change is the difference from the previous speed divided by 3.6, so 36 after the initial 0 gives
// 10.0. Miles per second fit the whole mph figure over 3600, as in 62 / 3600 = 0.017. Three digits
// are a minimum width, not a limit.
INSTANTIATE_TEST_SUITE_P(Cases, SpeedReadingTest,
                         ::testing::Values(SpeedCase{{}, "000", "000", "0.0", "0.000"},
                                           SpeedCase{{90, 100}, "100", "062", "2.8", "0.017"},
                                           SpeedCase{{100, 90}, "090", "056", "-2.8", "0.016"},
                                           // The first fix after start-up is measured against 0.
                                           SpeedCase{{36}, "036", "022", "10.0", "0.006"},
                                           SpeedCase{{50, 50}, "050", "031", "0.0", "0.009"},
                                           SpeedCase{{1000}, "1000", "625", "277.8", "0.174"},
                                           SpeedCase{
                                               {0, 65535}, "65535", "40959", "18204.2", "11.377"}));

TEST(SpeedReadingTest, NeedleTurnsOneDegreePerKmh) {
    SpeedReading reading;
    EXPECT_EQ(reading.NeedleDegrees(), 56);
    reading.Update(1000);
    // 1000 + 56, not reduced to a single circle.
    EXPECT_EQ(reading.NeedleDegrees(), 1056);
}

TEST(AccelLevelsTest, OneLevelPerTwentyUnitsUpToTen) {
    // A value above zero lights value / 20 + 1 levels in whole numbers, capped at ten: 19 gives 1,
    // 20 gives 2, 179 gives 9 and 180 gives 10. The largest int checks that the cap holds without
    // overflow.
    const std::vector<std::pair<int, int>> cases = {
        {-1000, 0}, {-5, 0},  {0, 0},   {1, 1},    {19, 1},   {20, 2},    {39, 2},
        {40, 3},    {160, 9}, {179, 9}, {180, 10}, {199, 10}, {5000, 10}, {2147483647, 10}};
    for (const auto& [value, levels] : cases) EXPECT_EQ(AccelLevels(value), levels) << value;
}

TEST(AccelLevelsTest, PrintsThreeCharactersOrMore) {
    // The minus sign counts towards the three characters, so -5 becomes "-05" and not "-005".
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "000"},     {7, "007"},     {99, "099"},     {-5, "-05"},
        {-123, "-123"}, {1000, "1000"}, {-1000, "-1000"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(AccelText(value), text) << value;
}

TEST(AccelLevelsTest, NegativeValuesLightTheirOwnLevels) {
    // The same steps as for positive values, mirrored: -20 gives 2 levels. The last entry is the
    // smallest int, whose negation does not fit an int; it is written as a difference because
    // 2147483648 is not an int literal.
    const std::vector<std::pair<int, int>> cases = {{5, 0},     {0, 0},      {-1, 1},
                                                    {-19, 1},   {-20, 2},    {-179, 9},
                                                    {-180, 10}, {-5000, 10}, {-2147483647 - 1, 10}};
    for (const auto& [value, levels] : cases)
        EXPECT_EQ(AccelNegativeLevels(value), levels) << value;
}

TEST(AccelLevelsTest, PeakTextInGOrRecorderUnits) {
    // The second argument is the number of recorder units in one g, so -179 / 100 = -1.79. Zero
    // means no scale is known, and the raw number is printed instead of dividing by it.
    EXPECT_EQ(AccelPeakText(-179, 100), "-1.79");
    EXPECT_EQ(AccelPeakText(98, 100), "+0.98");
    EXPECT_EQ(AccelPeakText(-179, 0), "-179");
    EXPECT_EQ(AccelPeakText(0, 0), "+0");
    EXPECT_EQ(AccelUnitName(100), "g");
    EXPECT_EQ(AccelUnitName(0), "recorder units");
}

// The peak of an axis is the value farthest from zero within the last kAccelPeakBlocks blocks,
// returned with its sign: for axis 1, -3 wins over 2 and 1.
TEST(AccelLevelsTest, PeakOfTheLastBlocksKeepsItsSign) {
    AccelPeak peak;
    EXPECT_TRUE(peak.Empty());
    peak.Add(10, -3, 100);
    peak.Add(-179, 2, 98);
    peak.Add(50, 1, 101);
    EXPECT_EQ(peak.Peak(0), -179);  // the braking, larger than any positive value
    EXPECT_EQ(peak.Peak(1), -3);
    EXPECT_EQ(peak.Peak(2), 101);
    // Five blocks later the braking has left the window.
    for (int i = 0; i < int(kAccelPeakBlocks); ++i) peak.Add(20, 0, 100);
    EXPECT_EQ(peak.Peak(0), 20);
}

// Captions of the lit lamps of a column for an event word.
std::vector<std::string> Lit(std::span<const LampRow> rows, std::uint32_t word) {
    // Keeps the order of the rows, so the expected lists must name their captions from top to
    // bottom.
    std::vector<std::string> lit;
    for (const LampRow& row : rows)
        if (LampLit(row, word)) lit.emplace_back(row.caption);
    return lit;
}

TEST(LampRowsTest, EachLampFollowsItsBit) {
    using Names = std::vector<std::string>;
    struct Case {
        std::uint32_t word;
        Names events, triggers;
    };
    // Taken together the words fix the bits: Shock 0x04, Video Loss 0x08, Emergency 0x20, Trigger1
    // to Trigger4 0x40 to 0x200, Tacho Trigger 0x400. Bits 0x01, 0x02 and 0x10 and those above
    // 0x400 have no lamp and must light nothing.
    const std::vector<Case> cases = {
        {0, {}, {}},
        {0x24, {"Emergency", "Shock"}, {}},
        {0x7C0, {}, {"Trigger1", "Trigger2", "Trigger3", "Trigger4", "Tacho Trigger"}},
        // The word right after opening a folder: Always, Shock Event and Emergency.
        {0x25, {"Emergency", "Shock"}, {}},
        {0x08, {"Video Loss"}, {}},
        {0x01 | 0x02 | 0x10, {}, {}},
        {0x100 | 0x400, {}, {"Trigger3", "Tacho Trigger"}},
        {0xFFFFF800, {}, {}},
    };
    for (const Case& c : cases) {
        // Both columns are checked for each word, so a bit that lights a lamp in the wrong column
        // fails too.
        EXPECT_EQ(Lit(EventLampRows(), c.word), c.events) << std::hex << c.word;
        EXPECT_EQ(Lit(TriggerLampRows(), c.word), c.triggers) << std::hex << c.word;
    }
}

TEST(LampRowsTest, PicturesOfEachArrangement) {
    // Rows are picked by position: Shock is second among the events and Tacho Trigger fifth among
    // the triggers, so reordering either table breaks these lines.
    const LampRow& shock = EventLampRows()[1];
    EXPECT_EQ(LampPicture(shock, 0, false), 138);
    EXPECT_EQ(LampPicture(shock, 0x04, false), 142);
    EXPECT_EQ(LampPicture(shock, 0, true), 211);
    EXPECT_EQ(LampPicture(shock, 0x04, true), 215);
    const LampRow& tacho = TriggerLampRows()[4];
    // The lit picture is not at a fixed distance from the unlit one: Shock goes from 211 to 215 in
    // the full window, Tacho Trigger from 267 to 268. Each row therefore has to carry its own four
    // picture numbers.
    EXPECT_EQ(LampPicture(tacho, 0x400, false), 265);
    EXPECT_EQ(LampPicture(tacho, 0x400, true), 268);
    EXPECT_EQ(LampPicture(tacho, 0, true), 267);
}

}  // namespace
}  // namespace tavi
