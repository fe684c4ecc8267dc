// The export's record path from store bytes to clip bytes: a small store is built from
// the fuzzer's input in a memory-backed folder, a whole export of a range of it runs
// (range reader, clip exporter, clip writer, the verified writer that reads every file
// back before it gets its name, telemetry, manifest), and what it leaves is checked:
// a finished export lists exactly the files there, with their digests; a failed one
// leaves no file that looks finished. Input layout:
//   u8 options: bit 0 Matroska, bit 1 sound track 1, bit 2 channel 2 as well,
//               bit 3 writes fail after a budget of bytes,
//   u16 write budget, u8 hour of the range's start, u8 minutes of the range (1-64),
//   then the store reader fuzzer's layout: u16 data length, data file bytes, u16 index
//   length, index file bytes, then 8-byte day-map marks (u16 row, u8 type mask,
//   u8 pair selector, u32 index offset) on the day 2026-03-01.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/sha256.h"
#include "base/write_failure_seam.h"
#include "export/export_job.h"
#include "fuzz/fuzz_store_files.h"
#include "store/store_format.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

using namespace tavi;
using namespace tavi::fuzz;
namespace fs = std::filesystem;

const std::string& Folder() {
    static const std::string folder = [] {
        // The muxers' remarks only when a finding is looked into.
        av_log_set_level(std::getenv("TAVI_FUZZ_AV_LOG") ? AV_LOG_VERBOSE : AV_LOG_QUIET);
        const std::string f = ProcessFolder("tavi-export-fuzz-");
        fs::create_directories(f + "/store/rdb");
        WriteFile(f + "/store/bktmgr.udf", {});
        return f;
    }();
    return folder;
}

[[noreturn]] void Broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "export fuzzer: %s: %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    const std::size_t options = in.TakeByte();
    const std::size_t budget = in.TakeLength();
    const std::size_t hour = in.TakeByte() % 24;
    const std::size_t minutes = in.TakeByte() % 64 + 1;
    const auto dataFile = in.Take(in.TakeLength());
    const auto indexFile = in.Take(in.TakeLength());
    std::vector<Mark> marks;
    while (in.left >= 8) {
        const auto bytes = in.Take(8);
        Mark mark{std::size_t(bytes[0] | (bytes[1] << 8)) % kDayMaskBytes, bytes[2], {}};
        mark.slot[0] = 1;
        std::copy(bytes.begin() + 4, bytes.end(), mark.slot + 4);
        marks.push_back(mark);
    }

    const std::string& folder = Folder();
    const std::string store = folder + "/store", out = folder + "/out";
    WriteFile(store + "/00000001.bkt", dataFile);
    WriteFile(store + "/00000001.idx", indexFile);
    WriteDayMap(store + "/rdb/20260301", marks);
    std::error_code ec;
    fs::remove_all(out, ec);

    ExportRequest request;
    request.storeFolder = store;
    request.outFolder = out;
    request.from = *ParseDisplayTime("2026-03-01 00:00:00") + DisplayTime(hour) * 3600;
    request.to = request.from + DisplayTime(minutes) * 60;
    request.channels = (options & 4) ? std::vector<int>{0, 1} : std::vector<int>{0};
    request.container = (options & 1) ? ClipContainer::Mkv : ClipContainer::Mp4;
    if (options & 2)
        request.audioTrack = 0;
    else
        request.audioTrack.reset();
    WriteFailureSeam seam(budget * 16);
    if (options & 8) request.writeFailureSeam = &seam;

    const ExportResult result = ExportJob(request).Run();

    // What the export left must be what it says it left.
    std::vector<std::string> names;
    for (fs::directory_iterator it(out, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    if (!result.ok) {
        for (const std::string& n : names)
            if (n.find(".mp4") != std::string::npos || n.find(".mkv") != std::string::npos ||
                n == "manifest.json" || n == "SHA256SUMS" || n == ExportJob::kGpxName ||
                n == ExportJob::kCsvName)
                Broken("a failed export left a finished-looking file", n + ": " + result.error);
        return 0;
    }
    if (result.clips.empty()) Broken("an export without clips succeeded", out);
    for (const ManifestEntry& e : result.written) {
        const FileDigest digest = Sha256::OfFile(out + "/" + e.path);
        if (!digest.ok || digest.digest != e.sha256 || digest.size != e.size)
            Broken("a listed file differs from its listing", e.path);
    }
    for (const std::string& n : names)
        if (std::none_of(result.written.begin(), result.written.end(),
                         [&](const ManifestEntry& e) { return e.path == n; }))
            Broken("a file that is not listed", n);
    return 0;
}
