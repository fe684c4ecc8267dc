#pragma once
// A small 5 x 7 pixel font drawn into an 8-bit plane, so that generated pictures can
// carry readable texts without any font library. Covers digits, upper-case letters
// (lower case is drawn as upper case), space and : - . / _ #; other characters are
// drawn as a box.

#include <cstdint>
#include <string_view>

namespace tavi {

class BitmapFont {
public:
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 7;
    static constexpr int kAdvance = 6;  // glyph width plus one column of space

    // Width in pixels of text drawn at scale (no trailing space).
    static int TextWidth(std::string_view text, int scale);

    // Draws text with its top-left corner at (x, y), every font pixel as a
    // scale x scale block of value `ink`; pixels outside the plane are clipped.
    static void Draw(std::uint8_t* plane, int width, int height, int stride, int x, int y,
                     std::string_view text, int scale, std::uint8_t ink);

    // The 7 rows of a glyph, bit 4 the leftmost column.
    static const std::uint8_t* Glyph(char c);
};

}  // namespace tavi
