/*
 * Stacks one lamp picture per table row, each chosen by the event word from the panel's host.
 * RowRect gives the places for both the size and the painting, so the two agree.
 */
#include "panels/lamp_column_wnd.h"

#include <QPainter>

#include "panels/panel_picture.h"

namespace tavi {

CLampColumnWnd::CLampColumnWnd(std::span<const LampRow> rows, PanelHost host, QWidget* parent)
    : CTelemetryPanel(std::move(host), parent), rows_(rows) {}

QRect CLampColumnWnd::RowRect(int row, bool fullWindow) {
    if (fullWindow)
        return QRect(0, kCompactLampHeight * row, kCompactLampWidth, kCompactLampHeight);
    return QRect(0, kLampPitch * row, kLampWidth, kLampHeight);
}

QSize CLampColumnWnd::PictureSize(bool fullWindow) const {
    const int last = int(rows_.size()) - 1;
    // Three normal rows give 170 x 79, as the last starts at 54 and is 25 high.
    return QRect(RowRect(0, fullWindow)).united(RowRect(last, fullWindow)).size();
}

void CLampColumnWnd::Draw(QPainter& p, qreal devicePixelRatio, bool fullWindow) const {
    // Read once per paint, so all lamps show the same word.
    const std::uint32_t word = EventWord();
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        const QRect place = RowRect(int(row), fullWindow);
        p.drawPixmap(place.topLeft(),
                     PanelPicture(LampPicture(rows_[row], word, fullWindow), devicePixelRatio));
    }
}

}  // namespace tavi
