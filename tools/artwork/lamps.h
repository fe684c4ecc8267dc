#pragma once
// The event and trigger lamps: a rounded bar with an indicator light and its caption
// in white, blue while off and red while on.

#include <QImage>
#include <QString>

namespace tavi::art {

enum class LampSize { Normal, Compact };  // 170 x 25 and 100 x 20

QImage DrawLamp(const QString& caption, LampSize size, bool on, int scale);

}  // namespace tavi::art
