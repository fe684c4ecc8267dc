#include "panels/map_coordinate.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tavi {
namespace {

struct CoordinateCase {
    const char* text;
    const char* expected;
};

class MapCoordinateTest : public ::testing::TestWithParam<CoordinateCase> {};

TEST_P(MapCoordinateTest, DegreeMinuteTextGivesThePageText) {
    const CoordinateCase& c = GetParam();
    EXPECT_EQ(FormatMapCoordinate(DegreeMinuteToDegrees(c.text, 11)), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapCoordinateTest,
    ::testing::Values(
        CoordinateCase{"-3745.1234", "-37.752056"},  // south: the minutes take the sign
        CoordinateCase{"12701.5000", "127.025002"},  // the float rounding users know
        CoordinateCase{"3745.1234", "37.752056"}, CoordinateCase{"-12225.2000", "-122.419998"},
        CoordinateCase{"0000.0000", "0.000000"},
        // Below one degree south or west: the degree part reads as zero, the sign is kept.
        CoordinateCase{"-0030.5000", "-0.508333"}, CoordinateCase{"0030.5000", "0.508333"},
        // No point: the whole text is minutes.
        CoordinateCase{"45", "0.750000"},
        // Text that is no number, and text built to break out of a script call, read
        // as the numbers in front of them.
        CoordinateCase{"abc", "0.000000"}, CoordinateCase{"", "0.000000"},
        CoordinateCase{"1');alert(1)", "0.016667"}));

TEST(MapCoordinateTest, ReadsNoFurtherThanTheField) {
    // Eleven characters of a twelve-byte field with no terminator in reach.
    char field[12];
    std::memset(field, '1', sizeof field);
    std::memcpy(field, "12701.50009", 11);
    EXPECT_EQ(FormatMapCoordinate(DegreeMinuteToDegrees(field, 11)), "127.025002");
}

TEST(MapHeadingTest, DigitsGiveDegreesOthersNothing) {
    EXPECT_EQ(MapHeadingDegrees("090", 4), 90);
    EXPECT_EQ(MapHeadingDegrees("359", 4), 359);
    EXPECT_EQ(MapHeadingDegrees("360", 4), 0);
    EXPECT_EQ(MapHeadingDegrees("7", 4), 7);
    EXPECT_EQ(MapHeadingDegrees("", 4), std::nullopt);
    EXPECT_EQ(MapHeadingDegrees("x12", 4), std::nullopt);
}

}  // namespace
}  // namespace tavi
