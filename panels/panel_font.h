#pragma once
// The bold face the panels print their figures in, at a size in pixels.

#include <QFont>

namespace tavi {

QFont PanelFont(int pixelSize);

}  // namespace tavi
