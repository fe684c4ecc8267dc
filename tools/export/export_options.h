#pragma once
// The command line of tavi-export, turned into an export request.

#include <string>
#include <vector>

#include "export/export_request.h"

namespace tavi {

struct ExportCommandLine {
    ExportRequest request;
    bool quiet = false;  // no progress lines
    bool help = false;
    bool version = false;
};

// Throws UsageError (tools/usage_error.h) with one sentence when the arguments are wrong.
ExportCommandLine ParseExportCommandLine(const std::vector<std::string>& args);

const char* ExportUsage();

}  // namespace tavi
