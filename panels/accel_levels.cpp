#include "panels/accel_levels.h"

#include <algorithm>

#include "panels/c_locale_text.h"

namespace tavi {

int AccelLevels(int value) {
    if (value <= 0) return 0;
    return std::min(value / kAccelUnitsPerLevel + 1, kAccelLevels);
}

std::string AccelText(int value) { return Format("%03d", value); }

}  // namespace tavi
