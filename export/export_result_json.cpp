#include "export/export_result_json.h"

#include <cstdio>

namespace tavi {

namespace {

std::string EntryJson(const ManifestEntry& e) {
    return "{\"file\": " + JsonString(e.path) + ", \"size\": " + std::to_string(e.size) +
           ", \"sha256\": " + JsonString(ToHex(e.sha256)) + "}";
}

}  // namespace

std::string MillisecondTimeText(std::int64_t ms) {
    char frac[8];
    std::snprintf(frac, sizeof frac, ".%03d", int(((ms % 1000) + 1000) % 1000));
    return FormatDisplayTime(ms / 1000) + frac;
}

std::string ClipJson(const ClipFileReport& c) {
    char numbers[256];
    std::snprintf(numbers, sizeof numbers,
                  ", \"channel\": %d, \"width\": %d, \"height\": %d, \"pictures\": %lld, "
                  "\"sound_blocks\": %lld, "
                  "\"adjusted_times\": %lld, \"size\": %llu",
                  c.channel + 1, c.width, c.height, static_cast<long long>(c.pictures),
                  static_cast<long long>(c.soundBlocks), static_cast<long long>(c.adjustedTimes),
                  static_cast<unsigned long long>(c.size));
    return "{\"file\": " + JsonString(c.name) + numbers +
           ", \"first\": " + JsonString(MillisecondTimeText(c.firstMs)) +
           ", \"last\": " + JsonString(MillisecondTimeText(c.lastMs)) +
           ", \"sha256\": " + JsonString(ToHex(c.sha256)) + "}";
}

std::string SkippedJson(const SkippedSpan& s) {
    char numbers[160];
    std::snprintf(numbers, sizeof numbers,
                  "{\"data_file\": %u, \"from_offset\": %lld, \"to_offset\": %lld, ",
                  unsigned(s.fileNumber), static_cast<long long>(s.fromOffset),
                  static_cast<long long>(s.toOffset));
    return numbers + std::string("\"after\": ") + JsonString(FormatDisplayTime(s.after)) +
           ", \"reason\": " + JsonString(s.reason) + "}";
}

std::string ExportSummaryJson(const ExportRequest& request, const ExportResult& result) {
    std::string channels;
    for (int c : request.channels)
        channels += (channels.empty() ? "" : ", ") + std::to_string(c + 1);
    std::string text = "{\n";
    text += "  \"ok\": " + std::string(result.ok ? "true" : "false") + ",\n";
    text += "  \"cancelled\": " + std::string(result.cancelled ? "true" : "false") + ",\n";
    text += "  \"error\": " + (result.ok ? std::string("null") : JsonString(result.error)) + ",\n";
    text += "  \"store\": " + JsonString(request.storeFolder) + ",\n";
    text += "  \"out\": " + JsonString(request.outFolder) + ",\n";
    text += "  \"from\": " + JsonString(FormatDisplayTime(request.from)) + ",\n";
    text += "  \"to\": " + JsonString(FormatDisplayTime(request.to)) + ",\n";
    text += "  \"channels\": [" + channels + "],\n";
    text += "  \"audio\": " +
            (request.audioTrack ? std::to_string(*request.audioTrack + 1) : std::string("null")) +
            ",\n";
    text += "  \"container\": " + JsonString(Extension(request.container)) + ",\n";
    text += "  \"clips\": " + JsonArray(result.clips, ClipJson) + ",\n";
    text += "  \"gpx_points\": " + std::to_string(result.gpxPoints) + ",\n";
    text += "  \"csv_rows\": " + std::to_string(result.csvRows) + ",\n";
    text += "  \"skipped\": " + JsonArray(result.skipped, SkippedJson) + ",\n";
    text += "  \"warnings\": " +
            JsonArray(result.warnings, [](const std::string& w) { return JsonString(w); }) + ",\n";
    text += "  \"written\": " + JsonArray(result.written, EntryJson) + ",\n";
    text += "  \"read\": " + JsonArray(result.read, EntryJson) + "\n";
    return text + "}\n";
}

}  // namespace tavi
