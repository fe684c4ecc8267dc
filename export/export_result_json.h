#pragma once
// JSON texts of an export's result: one clip, one skipped span, and the whole summary
// that the command line prints.

#include <string>
#include <vector>

#include "export/export_job.h"

namespace tavi {

// A JSON array of the items, each turned into JSON text by toJson.
template <typename T, typename F>
std::string JsonArray(const std::vector<T>& items, F toJson) {
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + toJson(items[i]);
    return text + "]";
}

std::string ClipJson(const ClipFileReport& clip);
std::string SkippedJson(const SkippedSpan& span);
std::string ExportSummaryJson(const ExportRequest& request, const ExportResult& result);

// "YYYY-MM-DD HH:MM:SS.mmm" of a display time in milliseconds.
std::string MillisecondTimeText(std::int64_t ms);

}  // namespace tavi
