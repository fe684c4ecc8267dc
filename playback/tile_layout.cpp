/*
 * Divides an area into six tile rectangles, or gives it whole to one.
 */
#include "playback/tile_layout.h"

namespace tavi {

std::array<PixelRect, kPlayerChannels> SixTileLayout(int width, int height) {
    std::array<PixelRect, kPlayerChannels> rects;
    // Dividing first keeps both rows inside the area: a height of 100 gives 66 and 33, leaving one
    // line uncovered.
    const int topHeight = 2 * (height / 3);
    for (int ch = 0; ch < 2; ++ch) {
        rects[ch] = {ch * (width / 2), 0, width / 2, topHeight};
    }
    for (int ch = 2; ch < kPlayerChannels; ++ch) {
        rects[ch] = {(ch - 2) * (width / 4), topHeight, width / 4, height / 3};
    }
    return rects;
}

PixelRect SingleTileLayout(int width, int height) { return {0, 0, width, height}; }

}  // namespace tavi
