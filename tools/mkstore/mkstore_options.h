#pragma once
// The command line of tavi-mkstore turned into a StorePlan.

#include <string>
#include <vector>

#include "tools/storewriter/store_plan.h"

namespace tavi {

struct MkstoreOptions {
    std::string outputFolder;
    StorePlan plan;
    bool force = false;
    bool quiet = false;
    bool help = false;
};

// Throws std::invalid_argument with a message that names the offending option.
MkstoreOptions ParseMkstoreOptions(const std::vector<std::string>& args);

std::string MkstoreUsage();

}  // namespace tavi
