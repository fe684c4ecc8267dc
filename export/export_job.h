#pragma once
// One export: reads the requested range of a store once, writes the clip files of the
// chosen channels, the drive as GPX and every side-data block and event word as CSV,
// then the manifest and SHA256SUMS over everything written and the SHA-256 of every
// store file read. Runs on any thread; progress and cancelling go through the
// callbacks it is given.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/channel_clip_exporter.h"
#include "export/export_request.h"
#include "export/manifest.h"
#include "export/store_range_reader.h"

namespace tavi {

class CBasketManager;

struct ExportProgress {
    double fraction = 0;  // 0..1 of the whole export
    std::string stage;    // what is being done, for a status line
};

struct ExportResult {
    bool ok = false;
    bool cancelled = false;
    std::string error;  // set when !ok: one sentence saying what failed
    std::vector<std::string> warnings;
    std::vector<ClipFileReport> clips;
    std::vector<SkippedSpan> skipped;
    std::size_t gpxPoints = 0;
    std::size_t csvRows = 0;
    std::vector<ManifestEntry> written;  // every file written, manifest.json and SHA256SUMS last
    std::vector<ManifestEntry> read;     // store files read
};

class ExportJob {
public:
    using ProgressSink = std::function<void(const ExportProgress&)>;

    explicit ExportJob(ExportRequest request);

    ExportResult Run(const ProgressSink& progress = {}, const std::atomic<bool>* cancel = nullptr);

    // Names of the telemetry files in the output folder.
    static constexpr const char* kGpxName = "telemetry.gpx";
    static constexpr const char* kCsvName = "telemetry.csv";

private:
    void RunOnce(ExportResult& result, const ProgressSink& progress,
                 const std::atomic<bool>* cancel);
    bool CheckRequest(std::string& error) const;
    bool PrepareOutputFolder(std::string& error) const;
    bool WriteTextFile(const std::string& name, const std::string& text, ExportResult& result);
    bool HashStoreFiles(const CBasketManager& store, const std::set<std::uint32_t>& files,
                        ExportResult& result, const ProgressSink& progress,
                        const std::atomic<bool>* cancel);
    bool WriteManifest(ExportResult& result);

    ExportRequest request_;
};

}  // namespace tavi
