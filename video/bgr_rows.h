#pragma once
// Where a BGR conversion puts its rows: picture row r, counting from the top, starts at
// `top + r * stride` and takes 3W bytes. A negative stride puts the bottom row first.

#include <cstddef>
#include <cstdint>

namespace tavi {

struct BgrRows {
    std::uint8_t* top = nullptr;
    std::ptrdiff_t stride = 0;

    std::uint8_t* Row(int r) const { return top + r * stride; }
};

// Rows of exactly 3W bytes back to back starting at `out`, the bottom row first: the layout
// of a 24-bit bitmap with positive height.
inline BgrRows BottomUpRows(std::uint8_t* out, int width, int height) {
    const std::ptrdiff_t rowBytes = 3 * static_cast<std::ptrdiff_t>(width);
    if (height <= 0) {
        return {out, -rowBytes};
    }
    return {out + (height - 1) * rowBytes, -rowBytes};
}

}  // namespace tavi
