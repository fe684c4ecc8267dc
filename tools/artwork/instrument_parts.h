#pragma once
// The pieces the instrument pictures are built from, so that the dials, grids, readout
// boxes and lamps share one look with the rest of the skin: graphite cards on the
// panel backdrop, dark inset wells for figures, letter-spaced captions.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace tavi::art {

// A picture of width x height window pixels drawn `scale` times larger, with a painter
// already scaled so that drawing code works in window pixels.
struct ScaledCanvas {
    ScaledCanvas(int width, int height, int scale);
    QImage image;
    QPainter painter;
};

QFont CaptionFont(double pixelSize);  // bold, letter-spaced
QFont LabelFont(double pixelSize);    // plain, for units

// A raised card: the body of a normal-arrangement panel.
void DrawCard(QPainter& p, const QRectF& body, double radius);
// A sunk well that figures are printed in.
void DrawWell(QPainter& p, const QRectF& body, double radius);
// A card title centred in `box`, with a short accent rule beneath.
void DrawTitle(QPainter& p, const QRectF& box, const QString& text);
// Text whose top is at `top`, as the panels print their figures.
void DrawTextAt(QPainter& p, const QRectF& box, Qt::Alignment align, const QFont& font,
                const QColor& colour, const QString& text);

// The round dial face shared by the compass and the speedometer.
void DrawDialFace(QPainter& p, const QPointF& centre, double radius);

}  // namespace tavi::art
