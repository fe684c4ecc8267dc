#pragma once
// The red needle of the compass and the speedometer, with its shadow and its hub.

#include <QPainter>

#include "panels/needle_geometry.h"

namespace tavi {

inline const QColor kNeedleColour{255, 0, 0};
inline constexpr int kNeedleWidth = 3;

// Draws on the pixel grid: the needle's end pixel is fully covered.
void DrawDialNeedle(QPainter& p, const NeedleGeometry& needle);

}  // namespace tavi
