#pragma once
// Where the six tiles go in a playback area of width x height pixels. Divisions round
// towards zero, as the tiles are placed in whole pixels.

#include <array>

#include "playback/playback_state.h"
#include "playback/video_tile.h"

namespace tavi {

// Six tiles: channels 0 and 1 share the top two thirds, channels 2 to 5 the bottom third.
std::array<PixelRect, kPlayerChannels> SixTileLayout(int width, int height);

// One channel: the whole area.
PixelRect SingleTileLayout(int width, int height);

}  // namespace tavi
