/*
 * Fills the slot's fixed fields through one routine that cuts each text to fit.
 */
#include "display/osd_text_slot.h"

#include <algorithm>

namespace tavi {

template <std::size_t N>
void OsdTextSlot::Copy(std::array<char, N>& field, std::string_view text) {
    // A text ends at its first NUL, as it would on screen.
    text = text.substr(0, text.find('\0'));
    // One byte stays free for the NUL: a 20-character voltage keeps 15 characters in its 16-byte
    // field.
    const std::size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.data(), n, field.data());
    field[n] = '\0';
}

void OsdTextSlot::Set(const OsdTexts& texts) {
    Clear();
    Copy(caption_, texts.caption);
    Copy(date_, texts.date);
    Copy(timeLine_, texts.timeLine);
    Copy(currentTime_, texts.currentTime);
    for (int i = 0; i < OsdTexts::kSpareTexts; ++i) Copy(spare_[i], texts.spare[i]);
    Copy(voltage_, texts.voltage);
}

// The current time can hold 47 characters, of which the time line takes the first 31.
void OsdTextSlot::TimeLineFromCurrentTime() {
    Copy(timeLine_, std::string_view(currentTime_.data()));
}

}  // namespace tavi
