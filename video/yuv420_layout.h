#pragma once
// How every conversion maps a luma pixel to its chroma sample, including pictures of odd size.
//
// The chroma planes hold W/2 x H/2 samples (rounded down), so an odd width leaves the last
// column without a chroma sample of its own and an odd height the last row. Such pixels take
// the chroma of their neighbour: pixel (x, r) uses sample (min(x/2, W/2 - 1),
// min(r/2, H/2 - 1)). A picture one pixel wide or one pixel high has no chroma at all; it is
// converted as grey (Cb = Cr = 128). Every pixel of every size is therefore converted and no
// sample outside the planes is ever read.

namespace tavi {

inline constexpr int ChromaWidth(int width) { return width / 2; }
inline constexpr int ChromaHeight(int height) { return height / 2; }
inline constexpr bool HasChroma(int width, int height) { return width >= 2 && height >= 2; }

// Chroma column of luma column x in a row of `width` pixels (which must have chroma).
inline constexpr int ChromaColumn(int x, int width) {
    const int last = ChromaWidth(width) - 1;
    return (x >> 1) < last ? (x >> 1) : last;
}

// Chroma row of luma row r in a picture of `height` rows (which must have chroma).
inline constexpr int ChromaRow(int r, int height) {
    const int last = ChromaHeight(height) - 1;
    return (r >> 1) < last ? (r >> 1) : last;
}

// Calls visit(firstRow, secondRow, chromaRow) for the luma rows in the order the bottom-up
// BGR forms write them: the last row first. Rows 2k + 1 and 2k come as a pair sharing
// chroma row k; the extra bottom row of an odd height comes alone (secondRow = -1). chromaRow
// is -1 when the picture has no chroma.
template <typename Visit>
void VisitRowsBottomUp(int width, int height, Visit&& visit) {
    const bool chroma = HasChroma(width, height);
    int row = height - 1;
    if (height & 1) {
        visit(row, -1, chroma ? ChromaRow(row, height) : -1);
        --row;
    }
    for (; row > 0; row -= 2) {
        visit(row, row - 1, chroma ? row >> 1 : -1);
    }
}

}  // namespace tavi
