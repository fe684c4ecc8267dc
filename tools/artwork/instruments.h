#pragma once
// The telemetry panels' pictures. The figures, needles and lit bars are drawn over
// them by the panels themselves; these pictures carry everything that does not move.
// Every picture is drawn in window pixels, `scale` times larger.

#include <QImage>

namespace tavi::art {

// Normal arrangement.
// 180 x 230: dial 0-240 km/h, km/h and mph window, ACCELERATION box.
QImage DrawSpeedometer(int scale);
QImage DrawAccelGrids(int scale);  // 120 x 175: grids headed X, Y, Z, labels at the bottom left
QImage DrawCompass(int scale);     // 180 x 230: DIRECTION, compass rose, GPS box

// Full-window arrangement: 94 x 47 boxes.
QImage DrawAccelerationBox(int scale);  // ACCELERATION, m/s² and mph/s
QImage DrawPositionBox(int scale);      // GPS
QImage DrawVelocityBox(int scale);      // VELOCITY, km/h and mph
QImage DrawGSensorBox(int scale);       // labels X, Y, Z

}  // namespace tavi::art
