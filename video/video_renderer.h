#pragma once
// `CVideoRenderer`: a tile's own picture drawing for the bitmap path. It draws a 24-bit
// BGR picture, bottom row first, stretched into a rectangle of the tile.

#include <cstdint>

#include <QRect>

class QPainter;

namespace tavi {

class CVideoRenderer {
public:
    virtual ~CVideoRenderer() = default;

    // Draws the `source` part (picture pixels, top-left origin) of a width x height
    // picture whose rows of exactly 3 * width bytes run from the bottom row up,
    // stretched to `dest`. Draws nothing for an empty picture or rectangle.
    void Draw(QPainter& painter, const QRect& dest, const std::uint8_t* bgr, int width,
              int height, const QRect& source) const;
};

}  // namespace tavi
