#include "audio/pcm_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tavi {
namespace {

// G.711 expansion written from the standard's segment form: the complemented code holds
// sign, 3-bit segment e and 4-bit step m; the 14-bit magnitude is ((2m + 33) << e) - 33,
// placed in the top of a 16-bit sample.
int ReferenceExpand(int code) {
    const int c = ~code & 0xFF;
    const int e = (c >> 4) & 7;
    const int m = c & 0x0F;
    const int magnitude = (((2 * m + 33) << e) - 33) * 4;
    return (c & 0x80) ? -magnitude : magnitude;
}

TEST(PcmCodecTest, EveryCodeExpandsAsTheStandardDefines) {
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(CPCMCodec::Expand(static_cast<std::uint8_t>(code)), ReferenceExpand(code))
            << "code 0x" << std::hex << code;
    }
}

TEST(PcmCodecTest, AnchorValues) {
    struct Case {
        std::uint8_t code;
        int sample;
    };
    const Case cases[] = {
        {0x00, -32124}, {0x7F, 0}, {0x80, 32124}, {0xFF, 0},  // extremes and both zeros
        {0x7E, -8},     {0xFE, 8}, {0x70, -120},  {0x0F, -16764},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPCMCodec::Expand(c.code), c.sample) << "code 0x" << std::hex << +c.code;
    }
}

TEST(PcmCodecTest, DecodeWritesOneHostOrderSamplePerByte) {
    CPCMCodec codec;
    ASSERT_TRUE(codec.Open());
    std::vector<std::uint8_t> payload(256);
    for (int i = 0; i < 256; ++i) {
        payload[i] = static_cast<std::uint8_t>(255 - i);
    }
    // One byte more than needed, and an odd start, to see nothing spills or needs alignment.
    std::vector<std::uint8_t> buffer(1 + 2 * payload.size() + 1, 0xAA);
    std::uint8_t* dest = buffer.data() + 1;

    ASSERT_EQ(codec.Decode(payload.data(), dest, payload.size(), buffer.size() - 1),
              2 * payload.size());
    for (std::size_t i = 0; i < payload.size(); ++i) {
        std::int16_t sample;
        std::memcpy(&sample, dest + 2 * i, 2);
        EXPECT_EQ(sample, ReferenceExpand(payload[i])) << "byte " << i;
    }
    EXPECT_EQ(buffer.front(), 0xAA);
    EXPECT_EQ(buffer.back(), 0xAA);
}

TEST(PcmCodecTest, RefusedDecodesWriteNothing) {
    constexpr std::size_t kPayload = 4097;  // one byte more than an 8,192-byte buffer takes
    const std::vector<std::uint8_t> payload(kPayload, 0x00);
    struct Case {
        const char* name;
        bool open;
        bool nullSource;
        bool nullDest;
        std::size_t capacity;
        std::size_t expected;
    };
    const Case cases[] = {
        {"not opened", false, false, false, 2 * kPayload, 0},
        {"payload over the buffer", true, false, false, 8192, 0},
        {"capacity one byte short", true, false, false, 2 * kPayload - 1, 0},
        {"no source", true, true, false, 2 * kPayload, 0},
        {"no destination", true, false, true, 2 * kPayload, 0},
        {"capacity exactly enough", true, false, false, 2 * kPayload, 2 * kPayload},
    };
    for (const Case& c : cases) {
        CPCMCodec codec;
        if (c.open) {
            codec.Open();
        }
        std::vector<std::uint8_t> dest(2 * kPayload, 0xAA);
        const std::size_t produced =
            codec.Decode(c.nullSource ? nullptr : payload.data(),
                         c.nullDest ? nullptr : dest.data(), kPayload, c.capacity);
        EXPECT_EQ(produced, c.expected) << c.name;
        const std::size_t untouchedFrom = produced;
        for (std::size_t i = untouchedFrom; i < dest.size(); ++i) {
            ASSERT_EQ(dest[i], 0xAA) << c.name << ": byte " << i << " written";
        }
    }
}

}  // namespace
}  // namespace tavi
