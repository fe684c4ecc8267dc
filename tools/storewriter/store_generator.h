#pragma once
// Writes a whole recording store from a StorePlan: file pairs of a chosen length,
// interleaved video and audio records, index files, day maps consistent with the
// files, and the faults asked for.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/storewriter/store_plan.h"

namespace tavi {

// First line of the marker file of a generated store; lets the command line tool
// recognise a store it may overwrite.
inline constexpr char kGeneratedStoreSignature[] = "tavi-mkstore";

struct GenerateSummary {
    std::uint32_t firstFileNumber = 0;
    std::uint32_t lastFileNumber = 0;
    std::uint64_t filePairs = 0;
    std::uint64_t videoFrames = 0;
    std::uint64_t keyFrames = 0;
    std::uint64_t audioRecords = 0;
    std::uint64_t dataBytes = 0;    // all data files together
    std::vector<std::string> days;  // day-map names, ascending
};

class StoreGenerator {
public:
    // Throws std::invalid_argument when the plan cannot be written.
    explicit StoreGenerator(StorePlan plan);

    // Writes the store into folder, creating it as needed; files of the same names
    // are replaced. `progress`, when set, hears of each finished file pair.
    GenerateSummary Generate(const std::string& folder,
                             const std::function<void(const std::string&)>& progress = {}) const;

    const StorePlan& Plan() const { return plan_; }

private:
    StorePlan plan_;
};

}  // namespace tavi
