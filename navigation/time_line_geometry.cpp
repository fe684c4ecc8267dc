/*
 * Derives painted cells and hit areas from two whole-pixel widths, so both rows scale with the
 * client width.
 */
#include "navigation/time_line_geometry.h"

namespace tavi {

// Each row rounds down by itself, so their right ends can differ: width 470 leaves 450, giving
// hours of 18 pixels ending at 442 and minutes of 7 ending at 430. Below 80 the minute width is no
// longer positive.
CTimeLineGeometry::CTimeLineGeometry(int clientWidth)
    : hourWidth_((clientWidth - 2 * kMargin) / 24),
      minuteWidth_((clientWidth - 2 * kMargin) / 60) {}

PixelRect CTimeLineGeometry::HourCell(int hour) const {
    // Starts one pixel after the tick so that the fill leaves it visible: with 20-pixel hours,
    // hour 1 has its tick at 30 and its cell from 31.
    return PixelRect::FromEdges(hour * hourWidth_ + kMargin + 1, kHourTop,
                                (hour + 1) * hourWidth_ + kMargin, kHourBottom);
}

PixelRect CTimeLineGeometry::MinuteCell(int minute) const {
    return PixelRect::FromEdges(minute * minuteWidth_ + kMargin + 1, kMinuteTop,
                                (minute + 1) * minuteWidth_ + kMargin, kMinuteBottom);
}

PixelRect CTimeLineGeometry::HourHit(int hour) const {
    return PixelRect::FromEdges(hour * hourWidth_ + kMargin, kHourTop,
                                (hour + 1) * hourWidth_ + kMargin, kHourBottom);
}

PixelRect CTimeLineGeometry::MinuteHit(int minute) const {
    return PixelRect::FromEdges(minute * minuteWidth_ + kMargin, kMinuteTop,
                                (minute + 1) * minuteWidth_ + kMargin, kMinuteBottom);
}

std::optional<int> CTimeLineGeometry::HourAt(int x, int y) const {
    for (int hour = 0; hour < 24; ++hour)
        if (HourHit(hour).Contains(x, y)) return hour;
    return std::nullopt;
}

std::optional<int> CTimeLineGeometry::MinuteAt(int x, int y) const {
    for (int minute = 0; minute < 60; ++minute)
        if (MinuteHit(minute).Contains(x, y)) return minute;
    return std::nullopt;
}

}  // namespace tavi
