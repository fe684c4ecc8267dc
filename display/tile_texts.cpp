/*
 * Turns a picture's descriptor into the texts shown with it.
 */
#include "display/tile_texts.h"

#include <cstdio>
#include <cstring>

namespace tavi {

std::string FormatVoltage(std::uint32_t hundredths) {
    char text[32];
    // Padding keeps the zero: 1205 splits into 12 and 5, written "12.05 V".
    std::snprintf(text, sizeof text, "%u.%02u V", unsigned(hundredths / 100),
                  unsigned(hundredths % 100));
    return text;
}

void TileTexts::Take(const FrameDescriptor& d) {
    lastTime_ = d.seconds;
    currentTime_ = FormatClockTime(d.seconds);
    if (currentTime_ != shownTime_) {
        date_ = FormatDate(d.seconds);
        // Bounded by the field's size, since a caption filling it has no terminating zero.
        caption_.assign(d.caption, strnlen(d.caption, sizeof d.caption));
    }
    voltage_ = FormatVoltage(d.voltage);
}

}  // namespace tavi
