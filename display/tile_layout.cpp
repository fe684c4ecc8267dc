/*
 * Computes the tiles' rectangles and turns pointer gestures into requests. Rect picks the
 * rectangle for the current code, ChannelAt searches those rectangles, and the gesture methods
 * build on ChannelAt, so hits follow the same geometry as drawing. Nothing is cached: a new area
 * or arrangement counts from the next call.
 */
#include "display/tile_layout.h"

#include <algorithm>

namespace tavi {

namespace {

bool ValidChannel(int channel) { return channel >= 0 && channel < kPlayerChannels; }

}  // namespace

std::array<PixelRect, kPlayerChannels> SixTileLayout(int width, int height) {
    std::array<PixelRect, kPlayerChannels> rects;
    // Dividing first makes the top exactly two bottom rows high. For a height of 290 the top is
    // 192 and the bottom 96, so the last two pixel rows belong to no tile.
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

void TileLayout::SetArea(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
}

void TileLayout::Arrange(int layoutCode, int selected) {
    // An unknown code returns before the selection is touched, so neither value changes.
    if (layoutCode != kLayoutSingle && layoutCode != kLayoutSix) return;
    code_ = layoutCode;
    if (ValidChannel(selected)) selected_ = selected;
}

bool TileLayout::Shown(int channel) const {
    return ValidChannel(channel) && (code_ == kLayoutSix || channel == selected_);
}

PixelRect TileLayout::Rect(int channel) const {
    if (!Shown(channel)) return {};
    if (code_ == kLayoutSingle) return SingleTileLayout(width_, height_);
    return SixTileLayout(width_, height_)[channel];
}

int TileLayout::ChannelAt(int x, int y) const {
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        if (Rect(ch).Contains(x, y)) return ch;
    }
    return -1;
}

AreaRequest TileLayout::DoubleClickAt(int x, int y) const {
    // Decided before the hit test, so the position does not matter here.
    if (code_ == kLayoutSingle) return {AreaRequest::Kind::kShowSixTiles, -1};
    const int channel = ChannelAt(x, y);
    if (channel < 0) return {};
    return {AreaRequest::Kind::kShowChannelAlone, channel};
}

AreaRequest TileLayout::WheelAt(int x, int y, int delta) const {
    if (delta == 0) return {};
    const int channel = ChannelAt(x, y);
    if (channel < 0) return {};
    return {delta < 0 ? AreaRequest::Kind::kZoomIn : AreaRequest::Kind::kZoomOut, channel};
}

}  // namespace tavi
