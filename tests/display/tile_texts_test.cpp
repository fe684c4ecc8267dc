/*
 * Checks the texts drawn with a tile's picture: voltage, time, date and caption. Take reads them
 * from a frame descriptor, and MarkShown records the current time as shown. TimeChanged compares
 * the two, and that comparison decides whether the next picture may replace the date and caption.
 */
#include "display/tile_texts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tavi {
namespace {

TEST(FormatVoltage, HundredthsAsVolts) {
    struct Case {
        std::uint32_t hundredths;
        const char* text;
    };
    // The fraction keeps two digits, so 5 gives 0.05 and not 0.5. The last case is the largest
    // 32-bit value.
    const Case cases[] = {
        {1250, "12.50 V"}, {1205, "12.05 V"}, {0, "0.00 V"},     {5, "0.05 V"},
        {100, "1.00 V"},   {99, "0.99 V"},    {2400, "24.00 V"}, {4294967295u, "42949672.95 V"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatVoltage(c.hundredths), c.text) << c.hundredths;
}

DisplayTime At(int year, int month, int day, int hour, int minute, int second) {
    // The result is dereferenced unchecked, so callers must pass a date and time that FromCalendar
    // can convert.
    return *FromCalendar(CalendarTime{year, month, day, hour, minute, second});
}

FrameDescriptor Picture(DisplayTime seconds, const char* caption, std::uint32_t voltage) {
    FrameDescriptor d;
    d.seconds = seconds;
    // Copies at most one byte less than the field holds, leaving the last byte untouched.
    std::strncpy(d.caption, caption, sizeof d.caption - 1);
    d.voltage = voltage;
    return d;
}

TEST(TileTexts, FirstPictureSetsEveryText) {
    TileTexts texts;
    texts.Take(Picture(At(2026, 3, 1, 9, 5, 7), "CAM1", 1205));
    EXPECT_EQ(texts.CurrentTime(), "09:05:07");
    EXPECT_EQ(texts.Date(), "2026/03/01");
    EXPECT_EQ(texts.Caption(), "CAM1");
    EXPECT_EQ(texts.Voltage(), "12.05 V");
    EXPECT_TRUE(texts.TimeChanged());
    texts.MarkShown();
    EXPECT_FALSE(texts.TimeChanged());
    EXPECT_EQ(texts.ShownTime(), "09:05:07");
}

// Within a shown second only the time and the voltage follow the pictures; date and
// caption wait for the next second.
TEST(TileTexts, DateAndCaptionRefreshOncePerSecond) {
    TileTexts texts;
    // One second before midnight, so t + 1 changes the date along with the time.
    const DisplayTime t = At(2026, 3, 1, 23, 59, 59);
    texts.Take(Picture(t, "FRONT", 1200));
    texts.MarkShown();

    texts.Take(Picture(t, "REAR", 1300));
    EXPECT_EQ(texts.Caption(), "FRONT");
    EXPECT_EQ(texts.Voltage(), "13.00 V");
    EXPECT_FALSE(texts.TimeChanged());
    texts.MarkShown();

    texts.Take(Picture(t + 1, "REAR", 1300));
    EXPECT_TRUE(texts.TimeChanged());
    EXPECT_EQ(texts.Caption(), "REAR");
    EXPECT_EQ(texts.Date(), "2026/03/02");
    EXPECT_EQ(texts.CurrentTime(), "00:00:00");
}

// Until a picture has been shown the shown time lags behind, so every picture takes
// the date and caption again.
TEST(TileTexts, UnshownPicturesKeepRefreshing) {
    TileTexts texts;
    const DisplayTime t = At(2026, 3, 1, 12, 0, 0);
    texts.Take(Picture(t, "A", 0));
    texts.Take(Picture(t, "B", 0));
    EXPECT_EQ(texts.Caption(), "B");
}

TEST(TileTexts, FullCaptionFieldIsTakenWhole) {
    TileTexts texts;
    FrameDescriptor d = Picture(At(2026, 3, 1, 12, 0, 0), "", 0);
    // Fills all but the last byte, the longest caption that leaves room for the end mark, and none
    // of it may be cut.
    std::memset(d.caption, 'X', sizeof d.caption - 1);
    texts.Take(d);
    EXPECT_EQ(texts.Caption(), std::string(sizeof d.caption - 1, 'X'));
}

}  // namespace
}  // namespace tavi
