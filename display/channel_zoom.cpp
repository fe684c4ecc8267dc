#include "display/channel_zoom.h"

#include <algorithm>

namespace tavi {

bool ChannelZoom::SetAnchor(int x, int y, const ZoomRect& tileRect) {
    if (!tileRect.Contains(x, y)) return false;
    anchorX_ = x - tileRect.left;
    anchorY_ = y - tileRect.top;
    tileRect_ = tileRect;
    return true;
}

void ChannelZoom::ZoomIn(int surfaceWidth, int surfaceHeight) {
    ++level_;
    if (level_ > kMaxLevel) {
        level_ = kMaxLevel;
        return;
    }
    const ZoomRect current =
        level_ == 1 ? ZoomRect{0, 0, surfaceWidth, surfaceHeight} : sourceRect_;
    Recentre(((2 * current.Width()) / 3) / 2, ((2 * current.Height()) / 3) / 2, surfaceWidth,
             surfaceHeight);
}

void ChannelZoom::ZoomOut(int surfaceWidth, int surfaceHeight) {
    --level_;
    if (level_ < 1) {
        // Back to the whole picture; the anchor stays for the next zoom.
        level_ = 0;
        sourceRect_ = {};
        return;
    }
    const ZoomRect current = sourceRect_;
    Recentre(((3 * current.Width()) / 2) / 2, ((3 * current.Height()) / 2) / 2, surfaceWidth,
             surfaceHeight);
}

void ChannelZoom::Recentre(int halfW, int halfH, int surfaceWidth, int surfaceHeight) {
    // The anchor's place in the tile as a whole percentage, applied to the surface.
    const int cx = (anchorX_ * 100 / (tileRect_.Width() + 1)) * surfaceWidth / 100;
    const int cy = (anchorY_ * 100 / (tileRect_.Height() + 1)) * surfaceHeight / 100;
    ZoomRect r{cx - halfW, cy - halfH, cx + halfW, cy + halfH};
    if (r.left < 0) {
        r.right -= r.left;
        r.left = 0;
    }
    if (r.top < 0) {
        r.bottom -= r.top;
        r.top = 0;
    }
    if (r.right > surfaceWidth) {
        r.left -= r.right - surfaceWidth;
        r.right = surfaceWidth;
    }
    if (r.bottom > surfaceHeight) {
        r.top -= r.bottom - surfaceHeight;
        r.bottom = surfaceHeight;
    }
    // Wider or taller than the surface: that side shows the whole surface.
    if (r.left < 0) r = {0, r.top, surfaceWidth, r.bottom};
    if (r.top < 0) r = {r.left, 0, r.right, surfaceHeight};
    sourceRect_ = r;
}

ZoomRect ChannelZoom::VisibleSource(int surfaceWidth, int surfaceHeight) const {
    const ZoomRect whole{0, 0, surfaceWidth, surfaceHeight};
    if (level_ == 0) return whole;
    const ZoomRect cut{std::max(sourceRect_.left, 0), std::max(sourceRect_.top, 0),
                       std::min(sourceRect_.right, surfaceWidth),
                       std::min(sourceRect_.bottom, surfaceHeight)};
    return cut.IsEmpty() ? whole : cut;
}

}  // namespace tavi
