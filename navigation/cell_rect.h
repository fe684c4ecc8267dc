#pragma once
// A rectangle in a control's client pixels, right and bottom exclusive, as the
// navigation controls lay out and hit-test their cells.

namespace tavi {

struct CellRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

}  // namespace tavi
