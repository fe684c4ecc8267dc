// Packed bitmaps of every depth, made by hand, turned into top-down RGB rows.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "capture/dib_to_rgb_rows.h"
#include "capture/packed_dib.h"

namespace tavi {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The height is not a field: it is the number of stored rows. Pixels of 24 and 32 bits are stored
// blue, green, red, while palette and expected rows are red, green, blue.
struct RowsCase {
    const char* name;
    int bitCount;
    int width;
    std::size_t stride;             // what the layout must give
    std::vector<Bytes> storedRows;  // bottom row first, without padding
    std::vector<Bytes> palette;     // red, green, blue per entry
    std::vector<Bytes> expected;    // top row first, RGB
};

PackedDib Build(const RowsCase& c) {
    // Create gives an optional. It is taken without a check, so every case needs a width and at
    // least one row.
    PackedDib dib = *PackedDib::Create(c.width, int(c.storedRows.size()), c.bitCount);
    for (std::size_t i = 0; i < c.palette.size(); ++i) {
        dib.SetColour(int(i), c.palette[i][0], c.palette[i][1], c.palette[i][2]);
    }
    // Rows are filled up to a multiple of four bytes: three 16-bit pixels take 6 bytes and a
    // stride of 8.
    const std::size_t stride = PackedDib::RowStride(c.bitCount, c.width);
    for (std::size_t r = 0; r < c.storedRows.size(); ++r) {
        // Row 0 in storage is the bottom of the picture, so the rows go in as the table lists
        // them.
        std::uint8_t* row = dib.StoredRow(int(r));
        std::copy(c.storedRows[r].begin(), c.storedRows[r].end(), row);
        // Padding that a reader with the wrong stride would take for pixels.
        for (std::size_t k = c.storedRows[r].size(); k < stride; ++k) row[k] = 0xA5;
    }
    return dib;
}

// The 16-bit pixels are little-endian with five bits a colour: 00 7C is 0x7C00, full red. Level 1
// is expected as 16 and 30 as 248, which is not v * 255 / 31 (8 and 246), while 0 and 31 give 0
// and 255. Indexes without a palette entry, 255 and 0xF here, are expected black. In the 4-bit
// case the low half of 0xF0 lies beyond the width.
const RowsCase kCases[] = {
    {"32 bits, 2x2 blue green / red white",
     32,
     2,
     8,
     {{0, 0, 255, 0, 255, 255, 255, 0}, {255, 0, 0, 0, 0, 255, 0, 0}},
     {},
     {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}}},
    {"24 bits, width 1: stride 4",
     24,
     1,
     4,
     {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}},
     {},
     {{90, 80, 70}, {60, 50, 40}, {30, 20, 10}}},
    {"16 bits, width 3: stride 8, 0x7FFF white, 0x0421 grey",
     16,
     3,
     8,
     {{0xFF, 0x7F, 0x21, 0x04, 0x00, 0x7C}, {0xE0, 0x03, 0x1F, 0x00, 0x00, 0x00}},
     {},
     {{0, 255, 0, 0, 0, 255, 0, 0, 0}, {255, 255, 255, 16, 16, 16, 255, 0, 0}}},
    {"16 bits, 5-bit steps 1 and 30",
     16,
     2,
     4,
     {{0x21, 0x04, 0xDE, 0x7B}},  // (1,1,1) and (30,30,30)
     {},
     {{16, 16, 16, 248, 248, 248}}},
    {"8 bits, width 3: stride 4, colour table",
     8,
     3,
     4,
     {{0, 1, 255}},
     {{1, 2, 3}, {4, 5, 6}},
     {{1, 2, 3, 4, 5, 6, 0, 0, 0}}},
    {"4 bits, width 3: two pixels a byte, left one high",
     4,
     3,
     4,
     {{0x12, 0xF0}},
     {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}},
     {{100, 0, 0, 0, 100, 0, 0, 0, 0}}},
};

class DibRowsTable : public ::testing::TestWithParam<RowsCase> {};

TEST_P(DibRowsTable, GivesTopDownRgbRows) {
    const RowsCase& c = GetParam();
    EXPECT_EQ(PackedDib::RowStride(c.bitCount, c.width), c.stride);
    const PackedDib dib = Build(c);
    const int height = int(c.storedRows.size());
    // One sample more than needed per row, which must stay untouched.
    std::vector<Bytes> rows(height, Bytes(3 * c.width + 1, 0xEE));
    // Taken once rows has its final size; adding rows later could leave these pointers dangling.
    std::vector<std::uint8_t*> pointers;
    for (Bytes& row : rows) pointers.push_back(row.data());
    std::string error;
    // The second argument is the room in each output row in bytes, three for each pixel.
    ASSERT_TRUE(DibToRgbRows(&dib, 3 * c.width, pointers.data(), error)) << error;
    for (int i = 0; i < height; ++i) {
        // Leaves out the extra byte at the end, which the next line checks on its own.
        EXPECT_EQ(Bytes(rows[i].begin(), rows[i].end() - 1), c.expected[i]) << "row " << i;
        EXPECT_EQ(rows[i].back(), 0xEE) << "row " << i;
    }
}

// Test names may hold only letters and digits and must differ, so the rest is dropped: "24 bits,
// width 1: stride 4" becomes "24bitswidth1stride4". Two cases that differ only in punctuation
// would clash.
INSTANTIATE_TEST_SUITE_P(Depths, DibRowsTable, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

TEST(DibToRgbRows, OneBitRowOfTwentyPixelsTakesEightEightAndFour) {
    PackedDib dib = *PackedDib::Create(20, 1, 1);
    // Twenty bits need three bytes, rounded up to four.
    EXPECT_EQ(PackedDib::RowStride(1, 20), 4u);
    dib.SetColour(0, 0, 0, 0);
    dib.SetColour(1, 255, 255, 255);
    // The highest bit is the leftmost pixel. The padding bits are ones, so reading past pixel 20
    // would show as white.
    const Bytes bits = {0b10000001, 0b01000010, 0b10011111, 0xFF};  // last 4 bits: padding
    std::copy(bits.begin(), bits.end(), dib.StoredRow(0));
    // Room for 21 pixels, one more than the picture has.
    Bytes row(3 * 21, 0xEE);
    std::uint8_t* pointer = row.data();
    std::string error;
    ASSERT_TRUE(DibToRgbRows(&dib, 3 * 20, &pointer, error));
    const std::string expected =
        "10000001"
        "01000010"
        "1001";
    for (int x = 0; x < 20; ++x) {
        const std::uint8_t level = expected[x] == '1' ? 255 : 0;
        EXPECT_EQ(row[3 * x], level) << "pixel " << x;
        EXPECT_EQ(row[3 * x + 2], level) << "pixel " << x;
    }
    EXPECT_EQ(row[3 * 20], 0xEE);  // the 21st pixel is not written
}

TEST(DibToRgbRows, RefusesWhatItCannotRead) {
    // A row of four 24-bit pixels takes 12 bytes, the smallest row length accepted below.
    const PackedDib good = *PackedDib::Create(4, 2, 24);
    Bytes row(12), row2(12);
    std::uint8_t* rows[] = {row.data(), row2.data()};
    std::string error;

    EXPECT_FALSE(DibToRgbRows(nullptr, 12, rows, error));
    EXPECT_EQ(error, "Invalid input data");
    // Cleared between calls, so a message left from the previous refusal cannot pass for a new
    // one.
    error.clear();
    EXPECT_FALSE(DibToRgbRows(&good, 0, rows, error));
    EXPECT_EQ(error, "Invalid input data");
    error.clear();
    // Rows shorter than a picture row would be overrun.
    EXPECT_FALSE(DibToRgbRows(&good, 11, rows, error));
    EXPECT_EQ(error, "Invalid input data");

    for (int depth : {2, 15, 64}) {
        Bytes block = good.Block();
        // Byte 14 is the low byte of the header's bit count. Create is bypassed because the header
        // has to claim a depth the converter does not read.
        block[14] = std::uint8_t(depth);
        const PackedDib odd = PackedDib::FromBlock(block);
        error.clear();
        EXPECT_FALSE(DibToRgbRows(&odd, 12, rows, error)) << depth;
        EXPECT_EQ(error, "Invalid bitmap bit count") << depth;
    }

    // A block cut short of the rows its header promises.
    Bytes cut = good.Block();
    // One byte is enough: the last stored row now ends too early, though the header still promises
    // it whole.
    cut.resize(cut.size() - 1);
    const PackedDib shortBlock = PackedDib::FromBlock(cut);
    error.clear();
    EXPECT_FALSE(DibToRgbRows(&shortBlock, 12, rows, error));
    EXPECT_EQ(error, "Invalid input data");
}

TEST(PackedDib, HeaderAsTheLayoutGives) {
    const PackedDib dib = *PackedDib::Create(3, 5, 8);
    const Bytes& b = dib.Block();
    // Header, 256 palette entries of four bytes, and five rows of three pixels padded to four: 40
    // + 1024 + 20 = 1084.
    ASSERT_EQ(b.size(), 40u + 4 * 256 + 4 * 5);
    EXPECT_EQ(b[0], 40);
    EXPECT_EQ(dib.Width(), 3);
    EXPECT_EQ(dib.Height(), 5);
    EXPECT_EQ(b[12], 1);  // planes
    EXPECT_EQ(dib.BitCount(), 8);
    EXPECT_EQ(dib.ImageSize(), 20u);
    EXPECT_EQ(dib.PixelOffset(), 40u + 1024);
    // Sizes that are zero or negative give an empty optional, not an empty bitmap.
    EXPECT_FALSE(PackedDib::Create(0, 5, 24));
    EXPECT_FALSE(PackedDib::Create(5, -1, 24));
}

}  // namespace
}  // namespace tavi
