/*
 * Loads panel pictures from the resources, using the normal size when no double-size one loads.
 */
#include "panels/panel_picture.h"

#include <QString>

namespace tavi {

QPixmap PanelPicture(int id, qreal devicePixelRatio) {
    if (devicePixelRatio > 1.5) {
        QPixmap large(QStringLiteral(":/bitmaps/%1@2x.png").arg(id));
        if (!large.isNull()) {
            // Keeps the layout size unchanged despite the doubled pixels.
            large.setDevicePixelRatio(2.0);
            return large;
        }
    }
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(id));
}

}  // namespace tavi
