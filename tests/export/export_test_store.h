#pragma once
// Small generated stores for the export tests, and an export run on them.

#include <string>

#include "export/export_job.h"
#include "tests/tools/temp_folder.h"
#include "tools/storewriter/store_plan.h"

namespace tavi::test {

// Two cameras of 160x96 at 10 pictures a second, real H.264, one sound track; a
// recording of 60 s from 23:59:30 on 2026-03-01, in file pairs of 20 s, so that it
// crosses file pairs and midnight. Key frames every 2 s.
StorePlan MidnightPlan();

DisplayTime At(const char* text);

// An export request for `store` into `out` with the given range, channels 0 and 1.
ExportRequest RequestFor(const std::string& store, const std::string& out, const char* from,
                         const char* to);

}  // namespace tavi::test
