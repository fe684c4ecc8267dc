#include "store/store_gap.h"

namespace tavi {

const char* DamageText(StoreDamage damage) {
    switch (damage) {
    case StoreDamage::NoIndex: return "has no index";
    case StoreDamage::UnreadableIndex: return "has an index that cannot be read";
    case StoreDamage::UnreadableData: return "cannot be read";
    case StoreDamage::NoIndexEntry: return "has no usable index entry";
    case StoreDamage::CutShort: return "is cut short";
    }
    return "is damaged";
}

std::string DescribeGap(const StoreGap& gap) {
    const std::string from = FormatDisplayTime(gap.from), to = FormatDisplayTime(gap.to);
    // "YYYY-MM-DD HH:MM:SS": the date goes when both ends lie on one day.
    const bool sameDay =
        from.size() == 19 && to.size() == 19 && from.compare(0, 10, to, 0, 10) == 0;
    const std::string shownFrom = sameDay ? from.substr(11) : from;
    std::string text = "skipped ";
    if (gap.to == gap.from) {
        text += "from " + (from.size() == 19 ? from.substr(11) : from);
    } else {
        text += shownFrom + "-" + (sameDay ? to.substr(11) : to);
    }
    return text + ": file " + std::to_string(gap.fileNumber) + " " + DamageText(gap.damage);
}

}  // namespace tavi
