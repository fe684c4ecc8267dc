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

bool ChannelZoom::AimAt(int x, int y, const ZoomRect& tileRect, int surfaceWidth,
                        int surfaceHeight) {
    if (!tileRect.Contains(x, y) || surfaceWidth <= 0 || surfaceHeight <= 0) return false;
    tileRect_ = tileRect;
    const ZoomRect shown = VisibleSource(surfaceWidth, surfaceHeight);
    // The picture point under (x, y), then the tile point Recentre maps back to it.
    const long long px =
        shown.left + (long long)(x - tileRect.left) * shown.Width() / tileRect.Width();
    const long long py =
        shown.top + (long long)(y - tileRect.top) * shown.Height() / tileRect.Height();
    anchorX_ = int((px * (tileRect.Width() + 1) + surfaceWidth - 1) / surfaceWidth);
    anchorY_ = int((py * (tileRect.Height() + 1) + surfaceHeight - 1) / surfaceHeight);
    anchorX_ = std::min(anchorX_, tileRect.Width() - 1);
    anchorY_ = std::min(anchorY_, tileRect.Height() - 1);
    return true;
}

void ChannelZoom::Pan(double dx, double dy, int surfaceWidth, int surfaceHeight) {
    if (level_ == 0 || sourceRect_.IsEmpty()) return;
    const int w = sourceRect_.Width();
    const int h = sourceRect_.Height();
    int left = sourceRect_.left + int(dx * w);
    int top = sourceRect_.top + int(dy * h);
    left = std::clamp(left, 0, std::max(surfaceWidth - w, 0));
    top = std::clamp(top, 0, std::max(surfaceHeight - h, 0));
    sourceRect_ = {left, top, left + w, top + h};
    // The next zoom step centres on the part now shown.
    if (surfaceWidth > 0 && surfaceHeight > 0 && !tileRect_.IsEmpty()) {
        anchorX_ = int((long long)(left + w / 2) * (tileRect_.Width() + 1) / surfaceWidth);
        anchorY_ = int((long long)(top + h / 2) * (tileRect_.Height() + 1) / surfaceHeight);
    }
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

// --- ChannelZooms ------------------------------------------------------------------

ChannelZoom ChannelZooms::Get(int channel) const {
    if (!Valid(channel)) return {};
    std::lock_guard lock(lock_);
    return zoom_[channel];
}

ZoomRect ChannelZooms::VisibleSource(int channel, int surfaceWidth, int surfaceHeight) const {
    return Get(channel).VisibleSource(surfaceWidth, surfaceHeight);
}

bool ChannelZooms::SetAnchor(int channel, int x, int y, const ZoomRect& tileRect) {
    if (!Valid(channel)) return false;
    std::lock_guard lock(lock_);
    return zoom_[channel].SetAnchor(x, y, tileRect);
}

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

bool ChannelZooms::AimAt(int channel, int x, int y, const ZoomRect& tileRect, int surfaceWidth,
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
