#pragma once
// Where the time line draws its cells, ticks and texts for a client width, and which
// cell a point hits. Hit rectangles start one pixel left of the painted cells, so a
// click on a tick belongs to the cell on its right.

#include <optional>

#include "base/rect.h"

namespace tavi {

class CTimeLineGeometry {
public:
    static constexpr int kMargin = 10;
    static constexpr int kHourLineY = 20;
    static constexpr int kMinuteLineY = 55;
    static constexpr int kHourTop = 14, kHourBottom = 26;
    static constexpr int kMinuteTop = 49, kMinuteBottom = 61;
    static constexpr int kHourLabelY = 27;
    static constexpr int kMinuteLabelY = 63;
    static constexpr int kCaptionX = 10, kCaptionY = 78;

    explicit CTimeLineGeometry(int clientWidth);

    int HourWidth() const { return hourWidth_; }
    int MinuteWidth() const { return minuteWidth_; }

    // Painted cells (filled when marked, framed when selected).
    PixelRect HourCell(int hour) const;
    PixelRect MinuteCell(int minute) const;
    // Hit rectangles of the cells.
    PixelRect HourHit(int hour) const;
    PixelRect MinuteHit(int minute) const;
    std::optional<int> HourAt(int x, int y) const;
    std::optional<int> MinuteAt(int x, int y) const;

    // Ticks: hour i (0..24) and minute j (0..60) sit at these x.
    int HourTickX(int hour) const { return hour * hourWidth_ + kMargin; }
    int MinuteTickX(int minute) const { return minute * minuteWidth_ + kMargin; }
    // Top-left corners of the number labels.
    int HourLabelX(int hour) const { return hour * hourWidth_ + 14; }
    int MinuteLabelX(int minute) const { return minute * minuteWidth_ + 6 + (minute < 10 ? 4 : 0); }
    static bool HasHourLabel(int hour) { return hour % 6 == 0 || hour == 23; }
    static bool HasMinuteLabel(int minute) { return minute % 10 == 0 || minute == 59; }

private:
    int hourWidth_;
    int minuteWidth_;
};

}  // namespace tavi
