#pragma once
// The speed panel: a speedometer dial with a red needle, the speed in km/h and mph,
// and the change of speed and the miles per second in a box of their own. In the
// full-window arrangement only the figures, in two compact boxes.

#include "panels/speed_reading.h"
#include "panels/telemetry_panel.h"

namespace tavi {

class CSpeedWnd : public CTelemetryPanel {
    Q_OBJECT
public:
    CSpeedWnd(PanelHost host, QWidget* parent);

    // The recorded speed of a block with a fix, km/h; repaints without erasing.
    void UpdateSpeed(int recordedSpeed);

    const SpeedReading& Reading() const { return reading_; }

protected:
    QSize PictureSize(bool fullWindow) const override;
    void Draw(QPainter& p, qreal devicePixelRatio, bool fullWindow) const override;

private:
    SpeedReading reading_;
};

}  // namespace tavi
