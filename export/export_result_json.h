#pragma once
// JSON texts of an export's result: one clip, one skipped span, and the whole summary
// that the command line prints.

#include <string>
#include <vector>

#include "base/json_writer.h"
#include "export/export_job.h"

namespace tavi {

std::string ClipJson(const ClipFileReport& clip);
std::string SkippedJson(const SkippedSpan& span);
std::string ExportSummaryJson(const ExportRequest& request, const ExportResult& result);

}  // namespace tavi
