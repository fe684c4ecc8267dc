#pragma once
// A stretch of the recording that a read passed over because the card is damaged there:
// a file pair that cannot be opened or whose data stops inside a record. Reads go on
// at the next readable place and keep a note of each stretch for the player to show.

#include <cstdint>
#include <string>

#include "store/display_time.h"

namespace tavi {

enum class StoreDamage {
    NoIndex,          // the pair's index file is missing
    UnreadableIndex,  // the index file cannot be opened or its header read
    UnreadableData,   // the data file cannot be opened or its header read
    NoIndexEntry,     // the index names no key frame that can be read
    CutShort,         // the data file ends inside a record
};

struct StoreGap {
    // The stretch in recording order: `from` is the last moment shown before it (or the
    // damaged pair's start), `to` the moment reading went on. Going backwards the two
    // are kept in this order as well. `to` equals `from` when nothing was read after it.
    DisplayTime from = 0;
    DisplayTime to = 0;
    std::uint32_t fileNumber = 0;
    StoreDamage damage = StoreDamage::NoIndex;

    bool operator==(const StoreGap&) const = default;
};

// "has no index", "is cut short", ...: what is wrong with the pair.
const char* DamageText(StoreDamage damage);

// One line for a person: "skipped 14:29:00-14:30:30: file 2 has no index". Times carry
// their date when the stretch spans midnight; an open end reads "skipped from 14:29:00".
std::string DescribeGap(const StoreGap& gap);

}  // namespace tavi
