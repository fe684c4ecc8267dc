#pragma once
// Button faces: raised graphite keys for the tool and transport strip, and the small
// window-control tabs that hang from the top edge of the title strip.

#include <QImage>
#include <QPainterPath>

#include "glyphs.h"

namespace tavi::art {

enum class KeyFace { Up, Down };

// A key of size x size pixels. Up is raised with a light icon; Down is sunk into the
// strip with an accent rim and a glowing accent icon, so a marked key reads at a glance.
QImage DrawKey(int size, const QPainterPath& icon, KeyFace face);

// Icon box of a key: the square the icon is fitted into.
QRectF KeyIconBox(int size);

// A window-control tab of width x height pixels with rounded lower corners.
QImage DrawWindowTab(int width, int height, Glyph glyph, bool danger);

}  // namespace tavi::art
