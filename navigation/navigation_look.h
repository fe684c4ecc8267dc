#pragma once
// Colours and fonts of the calendar and the time line. Both sit on the same graphite
// panel; red marks recorded minutes, green marks recorded days, black frames and
// underlines the selection.

#include <QColor>
#include <QFont>

namespace tavi::look {

inline const QColor kPanel(80, 80, 80);
inline const QColor kBorder(0x44, 0x4b, 0x55);
inline const QColor kFocusBorder(0x35, 0xa7, 0xff);
inline const QColor kLine(255, 255, 255);
inline const QColor kText(235, 238, 242);
inline const QColor kDimText(200, 204, 210);
inline const QColor kMarkedMinute(255, 0, 0);
inline const QColor kSelection(0, 0, 0);
inline const QColor kRecordedDay(0, 250, 0);
inline const QColor kRecordedDayText(0, 0, 0);
// The frame of the days a multi-day choice holds.
inline const QColor kChosenDay(255, 255, 255);
inline const QColor kSunday(250, 100, 0);
inline const QColor kSaturday(110, 180, 230);
inline const QColor kHoveredButton(188, 229, 92);

// The desktop's sans at the largest size whose line fits `lineHeight` pixels and, when
// given, whose `widest` text fits `width` pixels.
QFont FontForLine(int lineHeight, bool bold, const QString& widest = {}, int width = 0);

// Line height of the calendar's and the time line's texts.
inline constexpr int kTextLine = 15;

}  // namespace tavi::look
