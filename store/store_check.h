#pragma once
// Walks every file of a recording store and names each stretch that cannot be read:
// a file pair without its index or data file (or with a FIFO, a folder or a link that
// leads nowhere in its place), a header cut short, a data file that ends inside a
// record, records with a foreign magic, index entries that are damaged or point past
// the data, and day maps that cannot be read, are cut short or name missing pairs.
// Every file is opened read-only and without waiting; nothing is written.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/display_time.h"

namespace tavi {

struct DamagedStretch {
    std::string file;             // relative to the store folder: "00000002.bkt", "rdb/20260301"
    std::int64_t fromOffset = 0;  // bytes of `file`, [fromOffset, toOffset)
    std::int64_t toOffset = 0;
    std::optional<DisplayTime> from;  // the recording the stretch lies in, where known:
    std::optional<DisplayTime> to;    // after the last record read before it, before the next
    std::string problem;              // one sentence
};

struct StoreCheckReport {
    std::string error;  // set when the folder is not a store at all
    std::size_t pairs = 0;
    std::size_t dayMaps = 0;
    std::size_t damagedPairs = 0;
    std::size_t damagedDayMaps = 0;
    std::uint64_t bytes = 0;  // of every file looked at
    std::vector<DamagedStretch> damage;
    bool Clean() const { return error.empty() && damage.empty(); }
};

StoreCheckReport CheckStore(const std::string& folder);

}  // namespace tavi
