#include "navigation/navigation_look.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace tavi::look {

QFont FontForLine(int lineHeight, bool bold) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setBold(bold);
    for (int pixels = lineHeight; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() <= lineHeight) break;
    }
    return font;
}

}  // namespace tavi::look
