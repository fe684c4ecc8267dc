// The small pieces of the export: coordinate texts, NAL units, event names.

#include <gtest/gtest.h>

#include <cmath>

#include "export/h264_nal_units.h"
#include "export/recorded_position.h"
#include "export/telemetry_csv_writer.h"

namespace tavi {
namespace {

// The last two digits before the point are whole minutes and the digits in front of them are
// degrees, so 3751.6663 reads as 37 degrees and 51.6663 minutes. The row -00030.0000 gives -0.5,
// which shows that the sign must survive when the degrees are zero.
TEST(RecordedPosition, DegreeMinuteTextsBecomeDecimalDegrees) {
    struct Case {
        const char* text;
        double max;
        std::optional<double> degrees;
    };
    const Case cases[] = {
        {"3751.6663", 90, 37 + 51.6663 / 60},
        {"-3351.6663", 90, -(33 + 51.6663 / 60)},
        {"15112.6420", 180, 151 + 12.6420 / 60},
        {"-00030.0000", 180, -0.5},
        {"0000.0000", 90, 0.0},
        {"9000.0000", 90, 90.0},
        {"9000.0001", 90, std::nullopt},  // beyond the pole
        {"18100.0000", 180, std::nullopt},
        {"3760.0000", 90, std::nullopt},  // minutes run to 59.999...
        {"37x1.6663", 90, std::nullopt},
        {"", 90, std::nullopt},
        {"nan", 90, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = DegreesFromMinutesText(c.text, c.max);
        ASSERT_EQ(got.has_value(), c.degrees.has_value());
        // The assert above has shown that both optionals agree, so c.degrees holds a value
        // whenever got does.
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.degrees);
        }
    }
    // One unreadable text is enough to leave the whole position empty, even when the other is
    // good.
    EXPECT_FALSE(PositionFromTexts("3751.6663", "bad"));
}

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> bytes;
    for (int v : values) bytes.push_back(std::uint8_t(v));
    return bytes;
}

TEST(H264NalUnits, AnnexBUnitsAndParameterSets) {
    // Leading garbage, a 4-byte code before the SPS, 3-byte codes after.
    const auto au =
        Bytes({0x09, 0, 0, 0, 1, 0x67, 0x42, 0, 0, 1, 0x68, 0xCE, 0, 0, 1, 0x65, 0x88, 0x84});
    const auto units = SplitAnnexB(au);
    // An assert rather than an expect, because the lines below index units[0] to units[2].
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(units[0].begin(), units[0].end()), Bytes({0x67, 0x42}));
    // The type is the low five bits of the first byte: 0x68 & 0x1F is 8, a picture parameter set.
    EXPECT_EQ(NalType(units[1]), 8);
    EXPECT_EQ(std::vector<std::uint8_t>(units[2].begin(), units[2].end()),
              Bytes({0x65, 0x88, 0x84}));
    // Both sets come out behind 4-byte start codes, although the second had a 3-byte one in the
    // input, and the 0x65 slice is left out.
    EXPECT_EQ(ParameterSets(au), Bytes({0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 1, 0x68, 0xCE}));
    EXPECT_TRUE(ParameterSets(Bytes({0, 0, 1, 0x41, 0x9A})).empty());  // a P slice alone
    EXPECT_TRUE(SplitAnnexB(Bytes({0x67, 0x42})).empty());

    // The second length, 0 0 0 1, has the same bytes as a start code, but here it must be read as
    // a unit of one byte.
    const auto prefixed = Bytes({0, 0, 0, 2, 0x67, 0x42, 0, 0, 0, 1, 0x68});
    ASSERT_EQ(SplitLengthPrefixed(prefixed).size(), 2u);
    EXPECT_TRUE(SplitLengthPrefixed(Bytes({0, 0, 0, 9, 0x67})).empty());  // length past the end
}

TEST(TelemetryCsv, EventWordNamesItsBits) {
    // 0x25 has bits 0, 2 and 5 set and gives three names; 0x440 has bits 6 and 10. Bit 12, alone
    // in 0x1000, has no name and adds nothing.
    EXPECT_EQ(EventNames(0x25), "Always|ShockEvent|Emergency");
    EXPECT_EQ(EventNames(0x440), "Trigger1|Tacho");
    EXPECT_EQ(EventNames(0x1000), "");
}

}  // namespace
}  // namespace tavi
