#pragma once
// The position texts the GPS panel shows, cut from the last side-data block with a
// valid fix.

#include <string>

#include "store/store_format.h"

namespace tavi {

struct GpsTextRecord {
    std::string latitude;   // at most 11 characters
    std::string longitude;  // at most 11 characters
    std::string heading;    // at most 3 characters

    static GpsTextRecord FromBlock(const SideData& block);
};

}  // namespace tavi
