#pragma once
// `CVideoRenderer`: a tile's own picture drawing for the bitmap path. The picture comes
// already converted to the tile's size in a format the painter copies without converting,
// so drawing it is one block copy with no scaling.

#include <QImage>
#include <QPoint>

class QPainter;

namespace tavi {

class CVideoRenderer {
public:
    virtual ~CVideoRenderer() = default;

    // Draws `picture` pixel for pixel with its top-left corner at `at`. Draws nothing for
    // a null picture.
    void Draw(QPainter& painter, const QPoint& at, const QImage& picture) const;
};

}  // namespace tavi
