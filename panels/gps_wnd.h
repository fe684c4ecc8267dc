#pragma once
// The GPS panel: the recorded position as degrees, minutes and seconds and, in the
// normal arrangement, a compass with a red needle for the recorded heading.

#include <string>

#include "panels/gps_reading.h"
#include "panels/telemetry_panel.h"

namespace tavi {

class CGpsWnd : public CTelemetryPanel {
    Q_OBJECT
public:
    CGpsWnd(PanelHost host, QWidget* parent);

    // The texts of the last block with a fix; repaints without erasing.
    void UpdatePosition(const std::string& latitude, const std::string& longitude,
                        const std::string& heading);

    const GpsReading& Reading() const { return reading_; }

protected:
    QSize PictureSize(bool fullWindow) const override;
    void Draw(QPainter& p, qreal devicePixelRatio, bool fullWindow) const override;

private:
    GpsReading reading_;
};

}  // namespace tavi
