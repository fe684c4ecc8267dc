#pragma once
// The acceleration panel: the three G-sensor values of the last side-data block as
// numbers and, in the normal arrangement, as three bar columns of up to ten levels
// (a negative value lights its levels in a second colour), with a strip under the
// grids that gives the peak of each axis over the last seconds and its unit.

#include <QColor>

#include "panels/accel_levels.h"

#include "panels/telemetry_panel.h"

namespace tavi {

class CAccelWnd : public CTelemetryPanel {
    Q_OBJECT
public:
    // The bars and the numbers of the normal arrangement.
    static inline const QColor kPanelColour{43, 99, 122};
    // The bars of a negative value (a braking on X).
    static inline const QColor kNegativeColour{226, 112, 48};
    // The picture of the normal arrangement and the peak strip below it.
    static constexpr int kGridsHeight = 175;
    static constexpr int kPeakStripHeight = 26;

    CAccelWnd(PanelHost host, QWidget* parent);

    // The three recorded values of a block, with or without a fix; repaints without
    // erasing.
    void UpdateAcceleration(int x, int y, int z);

    int X() const { return values_[0]; }
    int Y() const { return values_[1]; }
    int Z() const { return values_[2]; }
    const AccelPeak& Peaks() const { return peak_; }

    // Recorded units per g (0: not known, the figures stay in the recorder's units).
    void SetUnitsPerG(int unitsPerG);
    // Where each axis's peak is printed (normal arrangement).
    static QRect PeakRect(int axis);

    // The cell of bar level `level` (0 = bottom) in column `column` (0, 1) of axis
    // `axis` (0 = X, 1 = Y, 2 = Z).
    static QRect LevelCell(int axis, int column, int level);

protected:
    QSize PictureSize(bool fullWindow) const override;
    void Draw(QPainter& p, qreal devicePixelRatio, bool fullWindow) const override;

private:
    void DrawPeakStrip(QPainter& p) const;

    int values_[3] = {0, 0, 0};
    AccelPeak peak_;
    int unitsPerG_ = 0;
};

}  // namespace tavi
