/*
 * Picks a font size by trying pixel sizes downwards from the line height until the text fits.
 */
#include "navigation/navigation_look.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace tavi::look {

QFont FontForLine(int lineHeight, bool bold, const QString& widest, int width) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setBold(bold);
    // If nothing fits, the font keeps 7 pixels, the last size tried.
    for (int pixels = lineHeight; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        if (metrics.height() <= lineHeight &&
            (widest.isEmpty() || metrics.horizontalAdvance(widest) <= width))
            break;
    }
    return font;
}

}  // namespace tavi::look
