/*
 * Measures, places and paints a tile's text plate. DrawTileLabel gets the rectangle from
 * TileLabelRect in tile coordinates and moves it to the painter's. Both take their lines from
 * Lines and their font from TileLabelFont, so the plate fits the text drawn on it.
 */
#include "display/tile_label.h"

#include <QFontMetrics>

#include <algorithm>

namespace tavi {
namespace {

constexpr int kPadding = 3;
constexpr int kMargin = 3;

// Empty texts take no line, and the zoom, when present, is the last one; DrawTileLabel relies on
// that order for its colour.
QStringList Lines(const TileLabel& label) {
    QStringList lines;
    if (!label.camera.isEmpty()) lines << label.camera;
    if (!label.dateTime.isEmpty()) lines << label.dateTime;
    if (!label.zoom.isEmpty()) lines << label.zoom;
    return lines;
}

}  // namespace

QString TileLabel::CameraName(int channel, const QString& caption) {
    const QString trimmed = caption.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("Camera %1").arg(channel + 1);
    return QStringLiteral("%1 \u00b7 %2").arg(channel + 1).arg(trimmed);
}

QString TileLabel::ZoomText(int level) {
    double factor = 1.0;
    // Level 3 gives 1.5 * 1.5 * 1.5 = 3.375, shown as "Zoom x3.4"; level 0 or less gives x1.0.
    for (int i = 0; i < level; ++i) factor *= 1.5;
    return QStringLiteral("Zoom x%1").arg(factor, 0, 'f', 1);
}

QFont TileLabelFont(const QSize& tile) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(tile.height() >= kLargeTileHeight ? 15 : 11);
    return font;
}

QRect TileLabelRect(const TileLabel& label, const QSize& tile, const QRect& reserved) {
    const QStringList lines = Lines(label);
    if (lines.isEmpty()) return {};
    const QFontMetrics metrics(TileLabelFont(tile));
    int width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    const QSize box(width + 2 * kPadding, int(lines.size()) * metrics.height() + 2 * kPadding);
    // Bottom right: recorders burn their own texts into the top of their pictures, and
    // those stay readable. In a tile too small for that, below the corner texts.
    QRect rect(QPoint(tile.width() - kMargin - box.width(), tile.height() - kMargin - box.height()),
               box);
    // In an 80 x 60 tile a 70 x 40 box would start at (7, 17) and cover the reserved 78 x 30
    // corner. It moves to (7, 33), since bottom() is the last row inside, 29, plus 1 and the
    // margin. The left edge stays at least kMargin in.
    if (!reserved.isEmpty() && rect.intersects(reserved))
        rect.moveTopLeft(QPoint(std::max(tile.width() - kMargin - box.width(), kMargin),
                                reserved.bottom() + 1 + kMargin));
    return rect;
}

QRect DrawTileLabel(QPainter& painter, const QRect& tile, const TileLabel& label,
                    const QRect& reserved) {
    const QRect local = TileLabelRect(label, tile.size(), reserved);
    if (local.isEmpty()) return {};
    const QRect rect = local.translated(tile.topLeft());
    painter.save();
    // A label moved below the corner texts can reach past the tile's bottom edge; the clip keeps
    // it off the neighbouring tiles.
    painter.setClipRect(tile);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect, QColor(0, 0, 0, 150));
    const QFont font = TileLabelFont(tile.size());
    painter.setFont(font);
    const QFontMetrics metrics(font);
    int y = rect.top() + kPadding;
    const QStringList lines = Lines(label);
    // The last line is amber only when the zoom text exists; otherwise the last line is the date
    // or the camera name and stays white.
    for (int i = 0; i < lines.size(); ++i) {
        // The zoom in amber, the rest in white.
        painter.setPen(i == lines.size() - 1 && !label.zoom.isEmpty() ? QColor(255, 200, 80)
                                                                      : QColor(255, 255, 255));
        painter.drawText(
            QRect(rect.left() + kPadding, y, rect.width() - 2 * kPadding, metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, lines[i]);
        y += metrics.height();
    }
    painter.restore();
    return rect;
}

}  // namespace tavi
