/*
 * Runs one export on the calling thread: the request is checked, the store is read once, and its
 * records are spread over the clip exporters and the telemetry writers. Then the clips are closed,
 * the telemetry saved, the store files hashed and the manifest written, in that order, because the
 * manifest copies lists that the earlier steps add to a shared result. A step that fails leaves
 * that result's ok false, and Run then deletes the files the result lists. Cancelling is polled
 * between records and between hashed files.
 */
#include "export/export_job.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "base/verified_file_writer.h"
#include "export/backup_destination.h"
#include "export/export_result_json.h"
#include "export/gpx_track_writer.h"
#include "export/telemetry_csv_writer.h"
#include "store/basket_manager.h"
#include "store/store_format.h"
#include "store/store_layout.h"

namespace tavi {

namespace fs = std::filesystem;

namespace {

// Share of the progress bar taken by reading and writing the range; hashing the store
// files read takes the rest.
constexpr double kReadingShare = 0.85;

// Turns 0-based channels into the 1-based list people see: {0, 2} gives "1,3".
std::string ChannelList(const std::vector<int>& channels) {
    std::string text;
    for (int c : channels) text += (text.empty() ? "" : ",") + std::to_string(c + 1);
    return text;
}

}  // namespace

// Sorting and dropping repeats turns {3, 1, 3} into {1, 3}, so the manifest and the GPX title name
// each channel once, in ascending order.
ExportJob::ExportJob(ExportRequest request) : request_(std::move(request)) {
    std::sort(request_.channels.begin(), request_.channels.end());
    request_.channels.erase(std::unique(request_.channels.begin(), request_.channels.end()),
                            request_.channels.end());
}

bool ExportJob::CheckRequest(std::string& error) const {
    // The end is exclusive, so equal times select nothing. Passing this test also gives RunOnce a
    // positive span to divide by.
    if (request_.to <= request_.from) {
        error = "The range is empty: its end must come after its start.";
        return false;
    }
    if (request_.channels.empty()) {
        error = "No channel was chosen.";
        return false;
    }
    for (int c : request_.channels) {
        if (c < 0 || c >= kPlayerChannels) {
            error = "Channel " + std::to_string(c + 1) + " does not exist; channels are 1 to " +
                    std::to_string(kPlayerChannels) + ".";
            return false;
        }
    }
    if (request_.audioTrack &&
        (*request_.audioTrack < 0 || *request_.audioTrack >= kStoreChannels)) {
        error = "Sound track " + std::to_string(*request_.audioTrack + 1) +
                " does not exist; tracks are 1 to 9.";
        return false;
    }
    if (request_.outFolder.empty()) {
        error = "No output folder was given.";
        return false;
    }
    return true;
}

bool ExportJob::PrepareOutputFolder(std::string& error) const {
    std::error_code ec;
    const fs::path folder(request_.outFolder);
    if (fs::exists(folder, ec)) {
        if (!fs::is_directory(folder, ec)) {
            error = request_.outFolder + " exists and is not a folder.";
            return false;
        }
        // Runs before the emptiness test, so whatever it clears away no longer counts as content
        // of the folder.
        VerifiedFileWriter::RemoveLeftovers(request_.outFolder);
        if (!request_.force && !fs::is_empty(folder, ec)) {
            error =
                request_.outFolder +
                " is not empty; choose an empty folder or allow files to be replaced (--force).";
            return false;
        }
        return true;
    }
    if (!fs::create_directories(folder, ec)) {
        error = "Cannot create the output folder " + request_.outFolder + ": " + ec.message() + ".";
        return false;
    }
    return true;
}

bool ExportJob::WriteTextFile(const std::string& name, const std::string& text,
                              ExportResult& result) {
    VerifiedFileWriter file((fs::path(request_.outFolder) / name).string());
    if (request_.writeFailureSeam) file.SetWriteFailureSeam(request_.writeFailureSeam);
    // The entry is added only after Commit has succeeded, so a file that failed enters neither the
    // manifest nor the list Run deletes from.
    if (!file.Open() || !file.Write(text.data(), text.size()) || !file.Commit()) {
        result.error = file.Error();
        return false;
    }
    result.written.push_back({name, file.Size(), file.Digest()});
    return true;
}

// Records the size and SHA-256 of the store files the reader used and of the range's day maps,
// under names relative to the store folder. Cancelling returns false without setting an error, so
// RunOnce looks at the cancel flag to tell it from a read failure.
bool ExportJob::HashStoreFiles(const CBasketManager& store, const std::set<std::uint32_t>& files,
                               ExportResult& result, const ProgressSink& progress,
                               const std::atomic<bool>* cancel) {
    std::vector<std::string> paths;
    for (const std::uint32_t n : files) {
        paths.push_back(fs::path(store.DataFilePath(n)).filename().string());
        paths.push_back(fs::path(store.IndexFilePath(n)).filename().string());
    }
    // The day maps of the days the range touches: the reader looked there for its way.
    for (DisplayTime t = request_.from; t < request_.to;) {
        // Each pass handles one day and jumps to the next midnight: a range from Monday 22:00 to
        // Wednesday 01:00 visits three days. A range ending exactly at midnight does not visit the
        // day that begins there. A time with no calendar day ends the walk.
        const auto c = ToCalendar(t);
        if (!c) break;
        const std::string name = DayMapRelativePath(DayMapName(*c));
        std::error_code ec;
        const fs::path map = fs::path(request_.storeFolder) / name;
        // A missing map passes silently; only a name that exists without being a regular file
        // earns a warning. The second test uses symlink_status because it looks at the link
        // itself, so a link that leads nowhere still counts as existing.
        if (fs::is_regular_file(map, ec)) {
            paths.push_back(name);
        } else if (fs::symlink_status(map, ec).type() != fs::file_type::not_found) {
            // A FIFO, a folder or a link that leads nowhere: the reader could not use it.
            result.warnings.push_back(std::string("the day map ") + name +
                                      " is not a file that can be read (" +
                                      (ec ? ec.message() : std::string("not a regular file")) +
                                      "); its day was read without it");
        }
        t = *NextMidnight(t);  // t has a day, so there is a next one
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (cancel && cancel->load()) return false;
        // Hashing fills the last 15% of the bar: with four files, the third (i = 2) starts at 0.85
        // + 0.15 * 2 / 4 = 0.925.
        if (progress)
            progress({kReadingShare + (1 - kReadingShare) * double(i) / double(paths.size()),
                      "Hashing " + paths[i]});
        const fs::path path = fs::path(request_.storeFolder) / paths[i];
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) continue;  // a data file read without its index
        const FileDigest digest = Sha256::OfFile(path.string());
        if (!digest.ok) {
            result.error =
                "Cannot read the store file " + paths[i] + " to record its digest: " + digest.error;
            return false;
        }
        result.read.push_back({paths[i], digest.size, digest.digest});
    }
    return true;
}

bool ExportJob::WriteManifest(ExportResult& result) {
    Manifest manifest;
    manifest.kind = "export";
    manifest.program = "tavi-export";
    std::error_code ec;
    manifest.sourceFolder = fs::absolute(request_.storeFolder, ec).lexically_normal().string();
    manifest.rangeFrom = FormatDisplayTime(request_.from);
    manifest.rangeTo = FormatDisplayTime(request_.to);
    for (int c : request_.channels) manifest.channels.push_back(c + 1);
    if (request_.audioTrack) manifest.audioTrack = *request_.audioTrack + 1;
    manifest.container = Extension(request_.container);
    manifest.warnings = result.warnings;
    manifest.extraJson.push_back({"clips", JsonArray(result.clips, ClipJson)});
    manifest.extraJson.push_back({"skipped", JsonArray(result.skipped, SkippedJson)});
    manifest.extraJson.push_back({"gpx_points", std::to_string(result.gpxPoints)});
    manifest.extraJson.push_back({"csv_rows", std::to_string(result.csvRows)});
    // Copied before the manifest and checksum files exist, because a manifest cannot hold its own
    // digest. The loop after WriteEvidenceFiles adds both to the result alone.
    manifest.written = result.written;
    manifest.read = result.read;
    std::string error;
    if (!WriteEvidenceFiles(request_.outFolder, manifest, error)) {
        result.error = error;
        return false;
    }
    for (const char* name : {kManifestFileName, kSha256SumsFileName}) {
        const FileDigest digest = Sha256::OfFile((fs::path(request_.outFolder) / name).string());
        result.written.push_back({name, digest.size, digest.digest});
    }
    return true;
}

// Each early return leaves ok false; it becomes true only in the last statement. The output folder
// is not touched until the request, the store and the folder's location have passed their checks.
void ExportJob::RunOnce(ExportResult& result, const ProgressSink& progress,
                        const std::atomic<bool>* cancel) {
    if (!CheckRequest(result.error)) return;

    CBasketManager store;
    std::error_code ec;
    if (!fs::is_directory(request_.storeFolder, ec) || !store.SetRoot(request_.storeFolder) ||
        !store.HasManagerFile()) {
        result.error = NotAStoreText(request_.storeFolder);
        return;
    }
    // Before anything is made or cleaned in the output folder: the store is only read.
    result.error = BackupDestination::InsideStore(request_.storeFolder, request_.outFolder,
                                                  "The output folder");
    if (!result.error.empty()) return;
    if (!PrepareOutputFolder(result.error)) return;

    ClipOptions options;
    options.folder = request_.outFolder;
    options.container = request_.container;
    options.withAudio = request_.audioTrack.has_value();
    options.from = request_.from;
    options.to = request_.to;
    options.writeFailureSeam = request_.writeFailureSeam;
    std::map<std::uint32_t, std::unique_ptr<ChannelClipExporter>> clips;
    for (int c : request_.channels)
        clips[std::uint32_t(c)] = std::make_unique<ChannelClipExporter>(c, options);

    GpxTrackWriter gpx("Channels " + ChannelList(request_.channels) + ", " +
                       FormatDisplayTime(request_.from) + " to " + FormatDisplayTime(request_.to));
    TelemetryCsvWriter csv;

    StoreRangeReader reader(store, request_.from, request_.to);
    if (!reader.Open()) {
        result.error = "Nothing is recorded between " + FormatDisplayTime(request_.from) + " and " +
                       FormatDisplayTime(request_.to) + ".";
        return;
    }
    // Aborts every channel and rebuilds the clip list from scratch. The list is cleared first
    // because the finishing loop may already have added some channels' files, which would
    // otherwise appear twice.
    auto fail = [&](std::string error) {
        // Files a channel finished already (a new picture size starts a new one) are
        // named, so that Run takes them away again.
        result.clips.clear();
        for (auto& [channel, clip] : clips) {
            clip->Abort();
            result.clips.insert(result.clips.end(), clip->Files().begin(), clip->Files().end());
        }
        result.error = std::move(error);
    };
    const double span = double(request_.to - request_.from);
    double shown = -1;
    while (reader.Next()) {
        if (cancel && cancel->load()) {
            result.cancelled = true;
            return fail("The export was cancelled; no clip was finished.");
        }
        const FrameDescriptor& d = reader.Record();
        // The skipped bytes may have held pictures of any channel, and an H.264 picture can depend
        // on earlier ones, so all channels are told to resume at a key frame. This has to happen
        // before the current record is added.
        if (reader.SkippedBeforeRecord())
            for (auto& [channel, clip] : clips) clip->ResumeAtKeyFrame();
        // Limits telemetry only. Pictures and sound outside the range still go to the exporters,
        // which were given from and to in their options.
        const bool inRange = d.seconds >= request_.from && d.seconds < request_.to;
        std::string error;
        if (d.kind == kVideoFrame) {
            // Telemetry is gathered from all store channels, whether or not a clip of them was
            // asked for.
            if (inRange && d.channel < std::uint32_t(kStoreChannels)) {
                if (reader.RecordCarriedSideData()) {
                    csv.AddSideData(d.seconds, d.milliseconds, d.channel, d.sideData);
                    gpx.Add(d.seconds, d.milliseconds, d.sideData);
                }
                csv.AddEventWord(d.seconds, d.milliseconds, d.channel, d.eventFlags);
            }
            // Uses find because operator[] would insert a null exporter for a channel that was not
            // chosen.
            const auto it = clips.find(d.channel);
            if (it != clips.end() && !it->second->AddVideo(d, error)) return fail(error);
        } else if (request_.audioTrack && d.channel == std::uint32_t(*request_.audioTrack)) {
            for (auto& [channel, clip] : clips)
                if (!clip->AddAudio(d, error)) return fail(error);
        }
        // Half-way through the range gives 0.425. After the first report, only a rise of at least
        // 0.005 sends another, so a record with an earlier time cannot move the bar back.
        const double fraction =
            std::clamp(double(d.seconds - request_.from) / span, 0.0, 1.0) * kReadingShare;
        if (progress && fraction - shown >= 0.005) {
            shown = fraction;
            progress({fraction, "Reading " + FormatDisplayTime(d.seconds)});
        }
    }
    for (auto& [channel, clip] : clips) {
        std::string error;
        if (!clip->Finish(error)) return fail(error);
        result.clips.insert(result.clips.end(), clip->Files().begin(), clip->Files().end());
        result.warnings.insert(result.warnings.end(), clip->Notes().begin(), clip->Notes().end());
    }
    if (result.clips.empty())
        return fail("None of the chosen channels has pictures recorded between " +
                    FormatDisplayTime(request_.from) + " and " + FormatDisplayTime(request_.to) +
                    ".");
    if (request_.audioTrack &&
        std::all_of(result.clips.begin(), result.clips.end(),
                    [](const ClipFileReport& c) { return c.soundBlocks == 0; }))
        result.warnings.push_back(
            "sound track " + std::to_string(*request_.audioTrack + 1) +
            " has nothing recorded in the range: the clips' sound tracks are empty");
    result.skipped = reader.TakeSkipped();
    for (const SkippedSpan& s : result.skipped) {
        if (s.wholePair) {
            result.warnings.push_back(s.reason);
            continue;
        }
        // The buffer limits the text to 199 characters, so a long reason may be cut here;
        // result.skipped keeps it whole.
        char text[200];
        std::snprintf(text, sizeof text,
                      "data file %u: bytes %lld to %lld were skipped after %s (%s)",
                      unsigned(s.fileNumber), static_cast<long long>(s.fromOffset),
                      static_cast<long long>(s.toOffset), FormatDisplayTime(s.after).c_str(),
                      s.reason.c_str());
        result.warnings.push_back(text);
    }
    for (const ClipFileReport& c : result.clips)
        result.written.push_back({c.name, c.size, c.sha256});

    if (progress) progress({kReadingShare, "Writing telemetry"});
    result.gpxPoints = gpx.Points();
    result.csvRows = csv.Rows();
    // From here on a failure returns without calling `fail`: the clips are closed and already
    // listed in the result, which is what Run needs to delete them.
    if (!WriteTextFile(kGpxName, gpx.Text(), result) ||
        !WriteTextFile(kCsvName, csv.Text(), result))
        return;
    // HashStoreFiles still asks the closed store for its file paths, so Close must leave
    // DataFilePath and IndexFilePath working.
    store.Close();
    if (!HashStoreFiles(store, reader.FilesRead(), result, progress, cancel)) {
        if (cancel && cancel->load()) {
            result.cancelled = true;
            result.error = "The export was cancelled before its manifest was written.";
        }
        return;
    }
    // Comes after hashing because that step can still add warnings about day maps, and the
    // manifest takes a copy of them.
    if (!WriteManifest(result)) return;
    if (progress) progress({1.0, "Done"});
    result.ok = true;
}

// Wraps RunOnce so that a std::exception ends as an error text, and removes the listed files after
// a failure. A request refused early has empty lists, so nothing in the output folder is deleted
// for it.
ExportResult ExportJob::Run(const ProgressSink& progress, const std::atomic<bool>* cancel) {
    ExportResult result;
    try {
        RunOnce(result, progress, cancel);
    } catch (const std::exception& e) {
        // Whatever the store or the system threw ends this export, never the program.
        result.ok = false;
        result.error = std::string("The export stopped: ") + e.what() + ".";
    }
    if (!result.ok) {
        // A clip finished before a later step failed would look like evidence without
        // its manifest: no finished file of a failed export is kept.
        std::error_code ec;
        // A clip may stand in both lists; removing a missing file is no error, so the second
        // attempt changes nothing. Warnings, skipped spans and the error text stay in the result
        // for the caller.
        for (const ClipFileReport& c : result.clips)
            fs::remove(fs::path(request_.outFolder) / c.name, ec);
        for (const ManifestEntry& e : result.written)
            fs::remove(fs::path(request_.outFolder) / e.path, ec);
        result.clips.clear();
        result.written.clear();
    }
    return result;
}

}  // namespace tavi
