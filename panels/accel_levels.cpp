/*
 * Turns a recorded acceleration value into lit bar levels and printable figures, and finds the
 * peak of recent blocks. The two level counts never both light for one value, since each returns 0
 * for the other's sign.
 */
#include "panels/accel_levels.h"

#include <algorithm>

#include "panels/c_locale_text.h"

namespace tavi {

int AccelLevels(int value) {
    if (value <= 0) return 0;
    return std::min(value / kAccelUnitsPerLevel + 1, kAccelLevels);
}

int AccelNegativeLevels(int value) {
    if (value >= 0) return 0;
    // Counted on the size; -2^31 has none, so stop at the top level first.
    if (value <= -kAccelUnitsPerLevel * kAccelLevels) return kAccelLevels;
    // -45 gives 45 / 20 + 1 = 3. Values of -200 and below have already returned, so the negation
    // cannot overflow.
    return std::min(-value / kAccelUnitsPerLevel + 1, kAccelLevels);
}

std::string AccelText(int value) { return Format("%03d", value); }

std::string AccelPeakText(int value, int unitsPerG) {
    if (unitsPerG > 0) return Format("%+.2f", double(value) / double(unitsPerG));
    return Format("%+d", value);
}

std::string AccelUnitName(int unitsPerG) { return unitsPerG > 0 ? "g" : "recorder units"; }

void AccelPeak::Add(int x, int y, int z) {
    blocks_.push_back({x, y, z});
    while (blocks_.size() > kAccelPeakBlocks) blocks_.pop_front();
}

int AccelPeak::Peak(int axis) const {
    int peak = 0;
    // Starting below zero lets the first block win even when its value is 0.
    long long size = -1;
    for (const auto& block : blocks_) {
        const long long v = block[std::size_t(axis)];
        const long long s = v < 0 ? -v : v;
        if (s >= size) {
            size = s;
            peak = int(v);
        }
    }
    return peak;
}

}  // namespace tavi
