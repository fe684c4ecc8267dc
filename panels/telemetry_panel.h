#pragma once
// Base of the telemetry panels: a borderless child of the main window that composes its
// whole picture off-screen and shows it in one step, so that updates never flicker.
// Where the picture is transparent (rounded corners, the rows between lamps) the
// window's own backdrop shows through.

#include <QPixmap>
#include <QWidget>

#include "panels/panel_host.h"

namespace tavi {

class CTelemetryPanel : public QWidget {
    Q_OBJECT
public:
    CTelemetryPanel(PanelHost host, QWidget* parent);

    // The panel as it looks now, drawn for a screen of the given pixel ratio.
    QPixmap Compose(qreal devicePixelRatio) const;

protected:
    bool FullWindow() const { return host_.fullWindow && host_.fullWindow(); }
    std::uint32_t EventWord() const { return host_.eventWord ? host_.eventWord() : 0; }

    // Size of the composed picture in each arrangement.
    virtual QSize PictureSize(bool fullWindow) const = 0;
    virtual void Draw(QPainter& p, qreal devicePixelRatio, bool fullWindow) const = 0;

    // One line of figures, top-aligned in `box` (left and top inclusive, right and
    // bottom exclusive, as the layout gives them); a figure wider than its box is
    // printed whole.
    static void DrawFigure(QPainter& p, const QRect& box, Qt::Alignment align, const QColor& colour,
                           const QString& text);

    void paintEvent(QPaintEvent* e) override;

private:
    PanelHost host_;
};

}  // namespace tavi
