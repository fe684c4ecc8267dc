#pragma once
// The label every video tile carries in its bottom-right corner: the camera's name and
// the recording date and time of the picture to the second, on a dark plate so that
// it stays legible on any picture. The on-screen texts the tiles have always drawn in
// their top-left corner keep their place: in a tile too small for both the label goes
// below them. While a channel is zoomed the label also gives the zoom factor.

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

namespace tavi {

struct TileLabel {
    QString camera;    // "Camera 3", or "3 · FRONT" with the recorded caption
    QString dateTime;  // "2026-03-01 09:00:12"; empty before the first picture
    QString zoom;      // "Zoom x2.3" while zoomed; empty otherwise

    bool IsEmpty() const { return dateTime.isEmpty() && camera.isEmpty(); }

    static QString CameraName(int channel, const QString& caption);
    // "x1.5" for zoom level 1, each level one and a half times the last.
    static QString ZoomText(int level);
};

// Text sizes: the big tiles (at least kLargeTileHeight pixels high) use the status
// read-out's 15-pixel size; smaller tiles a size they have room for.
inline constexpr int kLargeTileHeight = 180;
QFont TileLabelFont(const QSize& tile);

// Where the label goes in a tile of `tile` size (tile coordinates), keeping clear of
// the top-left corner's texts (`reserved`, empty when the tile has none).
QRect TileLabelRect(const TileLabel& label, const QSize& tile, const QRect& reserved);

// Draws the label at its place within `tile` (painter coordinates) and returns where.
QRect DrawTileLabel(QPainter& painter, const QRect& tile, const TileLabel& label,
                    const QRect& reserved);

// The corner the tiles' own date and time texts take (both paths, every tile): kept
// clear of the label.
inline const QRect kTopLeftTexts{0, 0, 78, 30};

}  // namespace tavi
