#pragma once
// The GPS panel: the recorded position as degrees, minutes and seconds and, in the
// normal arrangement, a compass with a red needle for the recorded heading, the
// heading in degrees with its compass point and the position in decimal degrees.
// Its context menu copies the position or opens it in a web map.

#include <string>

#include <QUrl>

class QAction;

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

    // The context menu's copy action (disabled before the first fix).
    QAction* CopyPositionAction() const { return copyPosition_; }
    // The web map page "Open in map" shows for the last fix.
    QUrl MapUrl() const;

protected:
    QSize PictureSize(bool fullWindow) const override;
    void Draw(QPainter& p, qreal devicePixelRatio, bool fullWindow) const override;

private:
    void RefreshActions();

    GpsReading reading_;
    QAction* copyPosition_ = nullptr;
    QAction* openInMap_ = nullptr;
};

}  // namespace tavi
