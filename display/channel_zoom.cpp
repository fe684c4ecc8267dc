/*
 * Works out which rectangle of a channel's surface is shown as the user zooms, aims and pans.
 * SetAnchor and AimAt store a point relative to the tile; ZoomIn and ZoomOut derive a new size
 * from the current rectangle and let Recentre place it around that point. Pan moves the rectangle
 * and then moves the anchor after it. VisibleSource cuts the result to the surface at the time of
 * drawing. ChannelZooms wraps the same steps in a channel check and a lock.
 */
#include "display/channel_zoom.h"

#include <algorithm>

namespace tavi {

bool ChannelZoom::SetAnchor(int x, int y, const PixelRect& tileRect) {
    if (!tileRect.Contains(x, y)) return false;
    anchorX_ = x - tileRect.x;
    anchorY_ = y - tileRect.y;
    tileRect_ = tileRect;
    return true;
}

void ChannelZoom::ZoomIn(int surfaceWidth, int surfaceHeight) {
    ++level_;
    if (level_ > kMaxLevel) {
        level_ = kMaxLevel;
        return;
    }
    // At level 0 the source rectangle is empty, so the first step starts from the whole surface.
    const PixelRect current =
        level_ == 1 ? PixelRect{0, 0, surfaceWidth, surfaceHeight} : sourceRect_;
    // Halves are passed on, so sizes come out even: a width of 720 gives 480, passed as 240.
    Recentre(((2 * current.width) / 3) / 2, ((2 * current.height) / 3) / 2, surfaceWidth,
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
    const PixelRect current = sourceRect_;
    // Truncation means a step out need not undo a step in exactly: 256 goes in to 170 and comes
    // back out to 254.
    Recentre(((3 * current.width) / 2) / 2, ((3 * current.height) / 2) / 2, surfaceWidth,
             surfaceHeight);
}

bool ChannelZoom::AimAt(int x, int y, const PixelRect& tileRect, int surfaceWidth,
                        int surfaceHeight) {
    if (!tileRect.Contains(x, y) || surfaceWidth <= 0 || surfaceHeight <= 0) return false;
    tileRect_ = tileRect;
    const PixelRect shown = VisibleSource(surfaceWidth, surfaceHeight);
    // The picture point under (x, y), then the tile point Recentre maps back to it.
    const long long px = shown.x + (long long)(x - tileRect.x) * shown.width / tileRect.width;
    const long long py = shown.y + (long long)(y - tileRect.y) * shown.height / tileRect.height;
    // Rounded up because Recentre rounds down. With a tile 300 wide, a surface 800 wide and px
    // 200, this gives 76, which Recentre turns into 25 percent and so 200 again; 75 would give 24
    // percent and 192.
    anchorX_ = int((px * (tileRect.width + 1) + surfaceWidth - 1) / surfaceWidth);
    anchorY_ = int((py * (tileRect.height + 1) + surfaceHeight - 1) / surfaceHeight);
    // Rounding up can pass the tile's edge: with those widths and the whole picture shown, column
    // 299 gives px 797 and an anchor of 300, cut back to 299.
    anchorX_ = std::min(anchorX_, tileRect.width - 1);
    anchorY_ = std::min(anchorY_, tileRect.height - 1);
    return true;
}

void ChannelZoom::Pan(double dx, double dy, int surfaceWidth, int surfaceHeight) {
    if (level_ == 0 || sourceRect_.IsEmpty()) return;
    const int w = sourceRect_.width;
    const int h = sourceRect_.height;
    int left = sourceRect_.x + int(dx * w);
    int top = sourceRect_.y + int(dy * h);
    // The inner max keeps the upper bound from falling below 0 when the surface is now smaller
    // than the rectangle; std::clamp requires ordered bounds.
    left = std::clamp(left, 0, std::max(surfaceWidth - w, 0));
    top = std::clamp(top, 0, std::max(surfaceHeight - h, 0));
    sourceRect_ = {left, top, w, h};
    // The next zoom step centres on the part now shown.
    if (surfaceWidth > 0 && surfaceHeight > 0 && !tileRect_.IsEmpty()) {
        anchorX_ = int((long long)(left + w / 2) * (tileRect_.width + 1) / surfaceWidth);
        anchorY_ = int((long long)(top + h / 2) * (tileRect_.height + 1) / surfaceHeight);
    }
}

void ChannelZoom::Recentre(int halfW, int halfH, int surfaceWidth, int surfaceHeight) {
    // The anchor's place in the tile as a whole percentage, applied to the surface.
    const int cx = (anchorX_ * 100 / (tileRect_.width + 1)) * surfaceWidth / 100;
    // The added one also keeps the divisor above zero while no tile has been recorded; the anchor
    // is then 0 and the rectangle ends up in the top left corner.
    const int cy = (anchorY_ * 100 / (tileRect_.height + 1)) * surfaceHeight / 100;
    int left = cx - halfW;
    int top = cy - halfH;
    int right = cx + halfW;
    int bottom = cy + halfH;
    // An overhang is shifted, not cut, so the size stays: with centre 100 and half width 240,
    // -140..340 becomes 0..480.
    if (left < 0) {
        right -= left;
        left = 0;
    }
    if (top < 0) {
        bottom -= top;
        top = 0;
    }
    if (right > surfaceWidth) {
        left -= right - surfaceWidth;
        right = surfaceWidth;
    }
    if (bottom > surfaceHeight) {
        top -= bottom - surfaceHeight;
        bottom = surfaceHeight;
    }
    // Wider or taller than the surface: that side shows the whole surface.
    if (left < 0) {
        left = 0;
        right = surfaceWidth;
    }
    if (top < 0) {
        top = 0;
        bottom = surfaceHeight;
    }
    sourceRect_ = PixelRect::FromEdges(left, top, right, bottom);
}

PixelRect ChannelZoom::VisibleSource(int surfaceWidth, int surfaceHeight) const {
    const PixelRect whole{0, 0, surfaceWidth, surfaceHeight};
    if (level_ == 0) return whole;
    // The rectangle was computed for the surface size of the last step, which may differ from the
    // one passed now.
    const PixelRect cut = PixelRect::FromEdges(
        std::max(sourceRect_.x, 0), std::max(sourceRect_.y, 0),
        std::min(sourceRect_.Right(), surfaceWidth), std::min(sourceRect_.Bottom(), surfaceHeight));
    return cut.IsEmpty() ? whole : cut;
}

// --- ChannelZooms ------------------------------------------------------------------

ChannelZoom ChannelZooms::Get(int channel) const {
    // Returns a copy, so the caller reads level and rectangle from one moment and computes without
    // holding the lock.
    if (!Valid(channel)) return {};
    std::lock_guard lock(lock_);
    return zoom_[channel];
}

PixelRect ChannelZooms::VisibleSource(int channel, int surfaceWidth, int surfaceHeight) const {
    return Get(channel).VisibleSource(surfaceWidth, surfaceHeight);
}

bool ChannelZooms::SetAnchor(int channel, int x, int y, const PixelRect& tileRect) {
    if (!Valid(channel)) return false;
    std::lock_guard lock(lock_);
    return zoom_[channel].SetAnchor(x, y, tileRect);
}

// The lock covers the whole step, so a reader cannot meet the new level with the old rectangle.
void ChannelZooms::ZoomIn(int channel, int surfaceWidth, int surfaceHeight) {
    if (!Valid(channel)) return;
    std::lock_guard lock(lock_);
    zoom_[channel].ZoomIn(surfaceWidth, surfaceHeight);
}

void ChannelZooms::ZoomOut(int channel, int surfaceWidth, int surfaceHeight) {
    if (!Valid(channel)) return;
    std::lock_guard lock(lock_);
    zoom_[channel].ZoomOut(surfaceWidth, surfaceHeight);
}

bool ChannelZooms::AimAt(int channel, int x, int y, const PixelRect& tileRect, int surfaceWidth,
                         int surfaceHeight) {
    if (!Valid(channel)) return false;
    std::lock_guard lock(lock_);
    return zoom_[channel].AimAt(x, y, tileRect, surfaceWidth, surfaceHeight);
}

void ChannelZooms::Pan(int channel, double dx, double dy, int surfaceWidth, int surfaceHeight) {
    if (!Valid(channel)) return;
    std::lock_guard lock(lock_);
    zoom_[channel].Pan(dx, dy, surfaceWidth, surfaceHeight);
}

}  // namespace tavi
