#pragma once
// The acceleration panel: the three G-sensor values of the last side-data block as
// numbers and, in the normal arrangement, as three bar columns of up to ten levels.

#include <QColor>

#include "panels/telemetry_panel.h"

namespace tavi {

class CAccelWnd : public CTelemetryPanel {
    Q_OBJECT
public:
    // The bars and the numbers of the normal arrangement.
    static inline const QColor kPanelColour{43, 99, 122};

    CAccelWnd(PanelHost host, QWidget* parent);

    // The three recorded values of a block, with or without a fix; repaints without
    // erasing.
    void UpdateAcceleration(int x, int y, int z);

    int X() const { return values_[0]; }
    int Y() const { return values_[1]; }
    int Z() const { return values_[2]; }

    // The cell of bar level `level` (0 = bottom) in column `column` (0, 1) of axis
    // `axis` (0 = X, 1 = Y, 2 = Z).
    static QRect LevelCell(int axis, int column, int level);

protected:
    QSize PictureSize(bool fullWindow) const override;
    void Draw(QPainter& p, qreal devicePixelRatio, bool fullWindow) const override;

private:
    int values_[3] = {0, 0, 0};
};

}  // namespace tavi
