/*
 * Lays out what an export was asked for and what came of it as JSON. Each object is a chain of
 * JsonObject calls, and ExportSummaryJson nests the smaller texts: JsonArray runs a per-element
 * function over a result list, and AddJson puts the finished array in as JSON instead of quoting
 * it as a string.
 */
#include "export/export_result_json.h"

#include <cstdio>

#include "store/time_text.h"

namespace tavi {

namespace {

// Calls the path "file", while the entries in manifest.json call it "path"; a reader of both texts
// has to expect both keys.
std::string EntryJson(const ManifestEntry& e) {
    return JsonObject()
        .Add("file", e.path)
        .Add("size", e.size)
        .Add("sha256", ToHex(e.sha256))
        .Text();
}

}  // namespace

std::string ClipJson(const ClipFileReport& c) {
    return JsonObject()
        .Add("file", c.name)
        .Add("channel", c.channel + 1)
        .Add("width", c.width)
        .Add("height", c.height)
        .Add("pictures", c.pictures)
        .Add("sound_blocks", c.soundBlocks)
        .Add("adjusted_times", c.adjustedTimes)
        .Add("size", c.size)
        .Add("first", FormatDisplayTimeMs(c.firstMs))
        .Add("last", FormatDisplayTimeMs(c.lastMs))
        .Add("sha256", ToHex(c.sha256))
        .Text();
}

std::string SkippedJson(const SkippedSpan& s) {
    return JsonObject()
        .Add("data_file", s.fileNumber)
        .Add("from_offset", s.fromOffset)
        .Add("to_offset", s.toOffset)
        .Add("after", FormatDisplayTime(s.after))
        .Add("reason", s.reason)
        .Text();
}

std::string ExportSummaryJson(const ExportRequest& request, const ExportResult& result) {
    std::vector<int> channels;
    // Channels count from 0 in the request and from 1 in the text: {0, 2} is printed as 1 and 3.
    for (int c : request.channels) channels.push_back(c + 1);
    JsonObject json;
    json.Add("ok", result.ok).Add("cancelled", result.cancelled);
    // The key is there in both cases, as null on success, so a reader need not test whether it
    // exists.
    if (result.ok)
        json.AddNull("error");
    else
        json.Add("error", result.error);
    json.Add("store", request.storeFolder)
        .Add("out", request.outFolder)
        .Add("from", FormatDisplayTime(request.from))
        .Add("to", FormatDisplayTime(request.to))
        .Add("channels", channels);
    // The optional is tested, not its value: track 0 is a real track and prints as 1, no track
    // prints null.
    if (request.audioTrack)
        json.Add("audio", *request.audioTrack + 1);
    else
        json.AddNull("audio");
    return json.Add("container", Extension(request.container))
        .AddJson("clips", JsonArray(result.clips, ClipJson))
        .Add("gpx_points", result.gpxPoints)
        .Add("csv_rows", result.csvRows)
        .AddJson("skipped", JsonArray(result.skipped, SkippedJson))
        .Add("warnings", result.warnings)
        .AddJson("written", JsonArray(result.written, EntryJson))
        .AddJson("read", JsonArray(result.read, EntryJson))
        .Lines();
}

}  // namespace tavi
