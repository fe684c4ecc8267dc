#pragma once
// `PixelRect`: a rectangle of whole pixels, the one rectangle of the layers below Qt (tiles,
// zoom, picture fit, source areas, calendar cells). Its top-left corner and its size;
// half-open: the right and bottom edges (x + width, y + height) belong to the neighbour.
// Widgets turn it into a QRect where they hand it to Qt.

namespace tavi {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // The rectangle between its edges: left and top inside, right and bottom just outside.
    static constexpr PixelRect FromEdges(int left, int top, int right, int bottom) {
        return {left, top, right - left, bottom - top};
    }

    constexpr int Right() const { return x + width; }
    constexpr int Bottom() const { return y + height; }
    constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }
    constexpr bool Contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    bool operator==(const PixelRect&) const = default;
};

}  // namespace tavi
