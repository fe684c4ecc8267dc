#pragma once
// The window's painted surfaces. The strips are stretched sideways to the window's
// width, so they carry nothing that would show the stretch: their detail runs along
// the width, and the product mark is a picture of its own drawn unscaled on top.

#include <QImage>

namespace tavi::art {

QImage DrawTitleStrip();     // 1010 x 30
QImage DrawToolStrip();      // 1010 x 40
QImage DrawPanelBackdrop();  // 1010 x 250
QImage DrawSideColumn();     // 110 x 535, shown squeezed to 110 x 405
QImage DrawTitleMark();      // product mark for the left end of the title strip
QImage DrawAppIcon(int size);

}  // namespace tavi::art
