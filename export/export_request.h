#pragma once
// What an export is asked to do.

#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "export/clip_container.h"
#include "store/display_time.h"
#include "store/store_format.h"

namespace tavi {

class WriteFailureSeam;

// Every channel the player shows, 0-based.
inline std::vector<int> AllPlayerChannels() {
    std::vector<int> all(kPlayerChannels);
    std::iota(all.begin(), all.end(), 0);
    return all;
}

struct ExportRequest {
    std::string storeFolder;
    DisplayTime from = 0;                             // inclusive
    DisplayTime to = 0;                               // exclusive
    std::vector<int> channels = AllPlayerChannels();  // 0-based
    std::optional<int> audioTrack = 0;                // the store's track number; none: no sound
    ClipContainer container = ClipContainer::Mp4;
    std::string outFolder;
    // An output folder that exists and holds files is refused unless this is set.
    bool force = false;
    // Test seam: makes the files' writes fail as a full disk would.
    WriteFailureSeam* writeFailureSeam = nullptr;
};

}  // namespace tavi
