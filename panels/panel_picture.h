#pragma once
// A panel's artwork by resource number, in the size that suits the screen it is drawn
// for: the double-size drawing on screens that scale by more than one and a half.

#include <QPixmap>

namespace tavi {

QPixmap PanelPicture(int id, qreal devicePixelRatio);

}  // namespace tavi
