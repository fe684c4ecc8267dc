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

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "export/export_job.h"
#include "export/sha256.h"
#include "export/write_failure_seam.h"
#include "store/store_format.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

using namespace tavi;
namespace fs = std::filesystem;

constexpr char kFolderPrefix[] = "tavi-export-fuzz-";

struct Input {
    const std::uint8_t* p;
    std::size_t left;
    std::vector<std::uint8_t> Take(std::size_t n) {
        n = std::min(n, left);
        std::vector<std::uint8_t> out(p, p + n);
        p += n;
        left -= n;
        return out;
    }
    std::size_t TakeByte() {
        const auto b = Take(1);
        return b.empty() ? 0 : b[0];
    }
    std::size_t TakeLength() {
        const auto b = Take(2);
        return b.size() == 2 ? std::size_t(b[0] | (b[1] << 8)) : 0;
    }
};

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        std::abort();
    ::close(fd);
}

struct Mark {
    std::size_t row;
    std::uint8_t mask;
    std::uint8_t slot[8];
};

void WriteDayMap(const std::string& path, const std::vector<Mark>& marks) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, off_t(kDayMapSize)) != 0) std::abort();
    for (const Mark& m : marks) {
        if (::pwrite(fd, &m.mask, 1, off_t(m.row)) != 1 ||
            ::pwrite(fd, m.slot, sizeof m.slot, off_t(kDayMaskBytes + m.row * kDaySlotSize)) !=
                ssize_t(sizeof m.slot))
            std::abort();
    }
    ::close(fd);
}

std::string g_folder;

void RemoveFolder() {
    std::error_code ec;
    fs::remove_all(g_folder, ec);
}

void RemoveFoldersOfEndedProcesses(const std::string& base) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kFolderPrefix, 0) != 0) continue;
        const long pid = std::strtol(name.c_str() + std::strlen(kFolderPrefix), nullptr, 10);
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            fs::remove_all(entry.path(), ec);
    }
}

const std::string& Folder() {
    if (g_folder.empty()) {
        // The muxers' remarks only when a finding is looked into.
        av_log_set_level(std::getenv("TAVI_FUZZ_AV_LOG") ? AV_LOG_VERBOSE : AV_LOG_QUIET);
        const std::string base = fs::is_directory("/dev/shm") ? std::string("/dev/shm")
                                                              : fs::temp_directory_path().string();
        RemoveFoldersOfEndedProcesses(base);
        g_folder = base + "/" + kFolderPrefix + std::to_string(getpid());
        fs::create_directories(g_folder + "/store/rdb");
        WriteFile(g_folder + "/store/bktmgr.udf", {});
        std::atexit(RemoveFolder);
    }
    return g_folder;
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
