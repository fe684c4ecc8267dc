/*
 * Answers each lookup from one constant table of names and mask bits.
 */
#include "navigation/recording_types.h"

#include "store/store_format.h"

namespace tavi {

namespace {
// The order serves as both list index and priority: a mask with the Emergency and Shock Event bits
// but not Always gives index 1.
constexpr RecordingType kTypes[] = {
    {"Always", int(EventFlags::Always)},
    {"Emergency", int(EventFlags::Emergency)},
    {"Shock Event", int(EventFlags::ShockEvent)},
};
}  // namespace

std::span<const RecordingType> RecordingTypes() { return kTypes; }

int RecordingTypeIndexFor(int typeMask) {
    for (int i = 0; i < int(std::size(kTypes)); ++i)
        if (typeMask & kTypes[i].mask) return i;
    // A mask matching no entry falls back to the first one.
    return 0;
}

std::optional<int> RecordingTypeMaskAt(int index) {
    if (index < 0 || index >= int(std::size(kTypes))) return std::nullopt;
    return kTypes[index].mask;
}

std::string DescribeRecordingTypes(std::uint8_t mark) {
    std::string text;
    for (const RecordingType& type : kTypes) {
        if ((mark & type.mask) == 0) continue;
        if (!text.empty()) text += ", ";
        text += type.name;
    }
    return text;
}

}  // namespace tavi
