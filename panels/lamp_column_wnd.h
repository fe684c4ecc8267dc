#pragma once
// A column of lamps, one per bit of the event word the main window holds, read each
// time the column paints. The column keeps no state of its own.

#include <span>

#include "panels/lamp_rows.h"
#include "panels/telemetry_panel.h"

namespace tavi {

class CLampColumnWnd : public CTelemetryPanel {
    Q_OBJECT
public:
    CLampColumnWnd(std::span<const LampRow> rows, PanelHost host, QWidget* parent);

    std::span<const LampRow> Rows() const { return rows_; }

    // Where row `row` is drawn in each arrangement.
    static QRect RowRect(int row, bool fullWindow);

protected:
    QSize PictureSize(bool fullWindow) const override;
    void Draw(QPainter& p, qreal devicePixelRatio, bool fullWindow) const override;

private:
    std::span<const LampRow> rows_;
};

}  // namespace tavi
