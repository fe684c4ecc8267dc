/*
 * Builds the panels' bold font, hinting at sans serif for a substitute.
 */
#include "panels/panel_font.h"

namespace tavi {

QFont PanelFont(int pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace tavi
