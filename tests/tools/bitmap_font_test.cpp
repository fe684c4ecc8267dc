/*
 * Compares glyphs as strings of row bytes to show that the drawn characters can be told apart,
 * then draws text across the edges of a small plane. Guard bytes before and after the plane reveal
 * writes that clipping should have prevented.
 */
#include "tools/storewriter/bitmap_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace tavi {
namespace {

// The explicit length keeps blank rows, whose zero byte would otherwise end the string.
std::string Rows(char c) {
    const std::uint8_t* g = BitmapFont::Glyph(c);
    return std::string(reinterpret_cast<const char*>(g), BitmapFont::kGlyphHeight);
}

TEST(BitmapFont, EveryCharacterHasItsOwnGlyph) {
    const std::string drawn = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ:-./_#";
    // 0x7F has no drawing of its own, so its rows serve as the glyph for unknown characters.
    const std::string unknown = Rows('\x7F');
    std::map<std::string, char> seen;
    for (char c : drawn) {
        SCOPED_TRACE(std::string(1, c));
        const std::string rows = Rows(c);
        EXPECT_NE(rows, unknown);
        EXPECT_NE(rows, Rows(' '));
        const auto [it, fresh] = seen.emplace(rows, c);
        EXPECT_TRUE(fresh) << "same glyph as '" << it->second << "'";
    }
    EXPECT_EQ(Rows('a'), Rows('A'));
    // Where char is signed this value is negative, so the lookup has to cope with that too.
    EXPECT_EQ(Rows('\xE9'), unknown);
}

TEST(BitmapFont, DrawsScaledAndClipsAtTheEdges) {
    // Guard bytes are 7, the empty plane is 0 and the drawing is 200, so the three cannot be
    // confused.
    constexpr int w = 20, h = 12, guard = 64;
    std::vector<std::uint8_t> buffer(guard + w * h + guard, 7);
    std::uint8_t* plane = buffer.data() + guard;
    std::fill(plane, plane + w * h, 0);
    // Half outside on every side.
    BitmapFont::Draw(plane, w, h, w, -4, -5, "88", 2, 200);
    BitmapFont::Draw(plane, w, h, w, 15, 8, "#", 2, 200);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + guard, [](auto b) { return b == 7; }));
    EXPECT_TRUE(std::all_of(buffer.end() - guard, buffer.end(), [](auto b) { return b == 7; }));
    // '8' at scale 2: its bottom-left stroke (column 0, row 5 of the glyph) lands at
    // x = -4 + 0..1 (clipped) and its right stroke (column 4) at x = 4..5, y = 5..6.
    EXPECT_EQ(plane[5 * w + 4], 200);
    EXPECT_EQ(plane[6 * w + 5], 200);
    EXPECT_EQ(plane[5 * w + 2], 0);  // glyph column 3, row 5 is empty
    // A character advances six columns and the gap after the last one is not counted: 11 columns
    // at scale 2 give 22.
    EXPECT_EQ(BitmapFont::TextWidth("88", 2), (2 * 6 - 1) * 2);
    EXPECT_EQ(BitmapFont::TextWidth("", 3), 0);
}

}  // namespace
}  // namespace tavi
