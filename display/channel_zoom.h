#pragma once
// One channel's zoom: a level of 0 (whole picture) to 5, an anchor where the user last
// clicked in the channel's tile, and the part of the channel's surface shown. Each step
// in shows about two thirds of the previous width and height around the anchor's place
// in the picture; each step out about one and a half times as much.
//
// Plain integer arithmetic, divisions truncating toward zero. The surface size is
// passed to every step because the surface follows the picture size of its channel.
//
// ChannelZooms holds the zoom of every channel of the player, the one zoom state: the
// display surface changes it on the user-interface thread, the tiles read it for each
// picture on the play thread and the presenter when it draws.

#include <array>
#include <mutex>

#include "playback/playback_state.h"

#include "base/rect.h"

namespace tavi {

class ChannelZoom {
public:
    static constexpr int kMaxLevel = 5;

    // Anchors the zoom at a point of a tile's client rectangle (both in the same
    // coordinates). A point outside the rectangle changes nothing and returns false.
    bool SetAnchor(int x, int y, const PixelRect& tileRect);

    // One step in or out on a surface of surfaceWidth x surfaceHeight pixels. Zooming in
    // at the top level and zooming out at level 0 change nothing else.
    void ZoomIn(int surfaceWidth, int surfaceHeight);
    void ZoomOut(int surfaceWidth, int surfaceHeight);
    // Aims the next zoom step at the picture point now shown at (x, y) of the tile
    // (`tileRect`, the same coordinates): the point under the wheel's pointer, or the
    // tile's centre for the keyboard. False for a point outside the tile.
    bool AimAt(int x, int y, const PixelRect& tileRect, int surfaceWidth, int surfaceHeight);
    // Moves the zoomed part by dx and dy times its own width and height (a step of the
    // keyboard's pan), kept inside the surface. Nothing at level 0.
    void Pan(double dx, double dy, int surfaceWidth, int surfaceHeight);

    int Level() const { return level_; }
    int AnchorX() const { return anchorX_; }
    int AnchorY() const { return anchorY_; }
    const PixelRect& SourceRect() const { return sourceRect_; }
    const PixelRect& TileRect() const { return tileRect_; }

    // What to draw of a surface of the given size: the whole surface at level 0, else
    // the source rectangle cut to the surface. Should the surface have shrunk under a
    // zoom so that nothing of the rectangle is left, the whole surface is drawn rather
    // than nothing.
    PixelRect VisibleSource(int surfaceWidth, int surfaceHeight) const;

private:
    // Centres a rectangle of 2 * halfW x 2 * halfH on the anchor's place in the surface
    // and moves it inside the surface.
    void Recentre(int halfW, int halfH, int surfaceWidth, int surfaceHeight);

    int level_ = 0;
    int anchorX_ = 0;
    int anchorY_ = 0;
    PixelRect sourceRect_;
    PixelRect tileRect_;
};

// The six channels' zooms under one lock. Every call names its channel; a channel
// outside 0..5 changes nothing and reads as the whole picture.
class ChannelZooms {
public:
    ChannelZoom Get(int channel) const;
    int Level(int channel) const { return Get(channel).Level(); }
    PixelRect VisibleSource(int channel, int surfaceWidth, int surfaceHeight) const;

    bool SetAnchor(int channel, int x, int y, const PixelRect& tileRect);
    void ZoomIn(int channel, int surfaceWidth, int surfaceHeight);
    void ZoomOut(int channel, int surfaceWidth, int surfaceHeight);
    bool AimAt(int channel, int x, int y, const PixelRect& tileRect, int surfaceWidth,
               int surfaceHeight);
    void Pan(int channel, double dx, double dy, int surfaceWidth, int surfaceHeight);

private:
    static bool Valid(int channel) { return channel >= 0 && channel < kPlayerChannels; }

    mutable std::mutex lock_;
    std::array<ChannelZoom, kPlayerChannels> zoom_{};
};

}  // namespace tavi
