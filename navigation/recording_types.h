#pragma once
// The recording types the user can look for, in the order of the dialog's list, and
// how a type mask maps to a list entry and back.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tavi {

struct RecordingType {
    const char* name;
    int mask;
};

std::span<const RecordingType> RecordingTypes();

// The list entry that shows a mask: "Always" when its bit is set, else "Emergency",
// else "Shock Event", else "Always".
int RecordingTypeIndexFor(int typeMask);
// The mask of a list entry; empty for an index outside the list.
std::optional<int> RecordingTypeMaskAt(int index);
// "Always, Emergency" for the types among a minute's mark bits; empty when none.
std::string DescribeRecordingTypes(std::uint8_t mark);

}  // namespace tavi
