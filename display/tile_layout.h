#pragma once
// Where the channels sit in the playback area, and what a point of the area hits. The
// display surface keeps the one layout of the player: it places the tile widgets from
// it, hands the presenter a copy for drawing, and decides the pointer's gestures on it.
// The engine only says which channels are shown (a layout code and the selected
// channel); the sizes and rectangles are worked out here.
//
// Plain integers, area coordinates (the area's top-left corner is 0, 0); divisions
// round towards zero, as the tiles are placed in whole pixels.

#include <array>

#include "base/rect.h"
#include "playback/playback_state.h"
#include "video/video_tile.h"

namespace tavi {

// Six tiles: channels 0 and 1 share the top two thirds, channels 2 to 5 the bottom third.
std::array<PixelRect, kPlayerChannels> SixTileLayout(int width, int height);

// One channel: the whole area.
PixelRect SingleTileLayout(int width, int height);

// What a gesture over the playback area asks of the window.
struct AreaRequest {
    enum class Kind {
        kNothing,           // between the tiles, outside the area, a sideways wheel
        kShowChannelAlone,  // a double click on a tile of the six
        kShowSixTiles,      // a double click on the single channel
        kZoomIn,            // the wheel towards the user, over a shown channel
        kZoomOut,           // the wheel away from the user
    };
    Kind kind = Kind::kNothing;
    int channel = -1;  // the channel meant; -1 for kNothing and kShowSixTiles

    bool operator==(const AreaRequest&) const = default;
};

class TileLayout {
public:
    // The area's size; a negative size counts as 0.
    void SetArea(int width, int height);
    // kLayoutSingle shows `selected` alone, kLayoutSix all six. Other codes change
    // nothing; a channel outside 0..5 keeps the selection as it was.
    void Arrange(int layoutCode, int selected);

    int Code() const { return code_; }
    int Selected() const { return selected_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    bool Shown(int channel) const;
    // The channel's rectangle; empty for a channel not shown or not a channel.
    PixelRect Rect(int channel) const;
    // The shown channel whose tile holds (x, y), or -1 (between the tiles, outside).
    int ChannelAt(int x, int y) const;

    // A double click of the left button at (x, y): in the six-tile layout the channel
    // under the pointer alone (nothing between the tiles), in the single layout back to
    // six tiles wherever it is.
    AreaRequest DoubleClickAt(int x, int y) const;
    // A turn of the wheel at (x, y): `delta` < 0 is a turn towards the user (zoom in),
    // 0 a sideways turn (nothing). It zooms the tile under the pointer in the six-tile
    // layout, the selected channel anywhere in the area in the single layout.
    AreaRequest WheelAt(int x, int y, int delta) const;

    bool operator==(const TileLayout&) const = default;

private:
    int code_ = kLayoutSix;
    int selected_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace tavi
