#pragma once
// The ten-pixel sensitive border of the frameless main window: which zone a client
// point is in, the cursor it shows and the edges a press there resizes.

#include <Qt>

namespace tavi {

enum class BorderZone {
    TopLeft,
    TopRight,
    Top,
    BottomLeft,
    BottomRight,
    Left,
    Right,
    Bottom,
    Interior,
};

inline constexpr int kBorderWidth = 10;

// Zone of client point (x, y) in the client rectangle (0, 0, right, bottom). The zones
// are tested in a fixed order and the first match wins.
BorderZone BorderZoneAt(int x, int y, int right, int bottom);
Qt::CursorShape CursorFor(BorderZone zone);
Qt::Edges EdgesFor(BorderZone zone);  // empty for the interior

}  // namespace tavi
