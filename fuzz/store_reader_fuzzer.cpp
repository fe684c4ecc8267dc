// Builds a small store from the fuzzer's input and runs every open, read and catalogue
// operation on it. Input layout:
//   u16 data length, data file bytes, u16 index length, index file bytes,
//   then 8-byte day-map marks: u16 row (channel * 1440 + minute), u8 type mask,
//   u8 file number selector (odd: pair 1, even: pair 2), u32 index offset.
// Both file pairs hold the same bytes, and two consecutive days carry the same marks, so
// the reader moves between pairs and days as it would on a card.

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

#include "store/basket_manager.h"

namespace {

using namespace tavi;

constexpr char kFolderPrefix[] = "tavi-fuzz-";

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
    std::size_t TakeLength() {
        const auto b = Take(2);
        return b.size() == 2 ? std::size_t(b[0] | (b[1] << 8)) : 0;
    }
};

// Writes `bytes` as the whole file at path.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        std::abort();
    ::close(fd);
}

// A day map of kDayMapSize bytes that are zero but for the marks: written as a sparse
// file, so that neither side copies the 168,480 bytes of nothing.
struct Mark {
    std::size_t row;  // channel * 1440 + minute
    std::uint8_t mask;
    std::uint8_t slot[8];  // file number, index offset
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
    std::filesystem::remove_all(g_folder, ec);
}

// Folders of fuzzing processes that ended without removing theirs (a crash, a kill).
void RemoveFoldersOfEndedProcesses(const std::string& base) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kFolderPrefix, 0) != 0) continue;
        const long pid = std::strtol(name.c_str() + std::strlen(kFolderPrefix), nullptr, 10);
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), ec);
    }
}

const std::string& Folder() {
    if (g_folder.empty()) {
        // Memory-backed when the system has it: the store is rewritten for every input.
        const std::string base = std::filesystem::is_directory("/dev/shm")
                                     ? std::string("/dev/shm")
                                     : std::filesystem::temp_directory_path().string();
        RemoveFoldersOfEndedProcesses(base);
        g_folder = base + "/" + kFolderPrefix + std::to_string(getpid());
        std::filesystem::create_directories(g_folder + "/rdb");
        WriteFile(g_folder + "/bktmgr.udf", {});
        // Pair 2 and the second day are links to pair 1 and the first day: they always
        // hold the same bytes, which are then written once per input.
        for (const char* name : {"/00000001.bkt", "/00000001.idx", "/rdb/20260301"})
            WriteFile(g_folder + name, {});
        std::filesystem::create_hard_link(g_folder + "/00000001.bkt", g_folder + "/00000002.bkt");
        std::filesystem::create_hard_link(g_folder + "/00000001.idx", g_folder + "/00000002.idx");
        std::filesystem::create_hard_link(g_folder + "/rdb/20260301", g_folder + "/rdb/20260302");
        std::atexit(RemoveFolder);
    }
    return g_folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    const auto dataFile = in.Take(in.TakeLength());
    const auto indexFile = in.Take(in.TakeLength());

    std::vector<Mark> marks;
    std::uint8_t ops = 0;
    while (in.left >= 8) {
        const auto bytes = in.Take(8);
        Mark mark{std::size_t(bytes[0] | (bytes[1] << 8)) % kDayMaskBytes, bytes[2], {}};
        mark.slot[0] = (bytes[3] & 1) ? 1 : 2;
        std::copy(bytes.begin() + 4, bytes.end(), mark.slot + 4);
        marks.push_back(mark);
        ops ^= bytes[3];
    }
    const auto tail = in.Take(in.left);
    for (std::uint8_t b : tail) ops = std::uint8_t(ops * 31 + b);

    const std::string& folder = Folder();
    WriteFile(folder + "/00000001.bkt", dataFile);
    WriteFile(folder + "/00000001.idx", indexFile);
    WriteDayMap(folder + "/rdb/20260301", marks);

    static std::vector<std::uint8_t> video(kVideoPayloadCapacity), audio(kAudioPayloadCapacity);
    FrameDescriptor d;
    d.videoData = video.data();
    d.audioData = audio.data();

    CBasketManager store;
    store.SetRoot(folder);
    const DisplayTime day = *ParseDisplayTime("2026-03-01 00:00:00");
    store.LatestStartTime();
    std::uint8_t flags[31] = {};
    store.GetMonthDays(day, flags);
    CBasketManager::IsPlayableFile(folder + "/00000001.bkt");

    auto runReads = [&](std::uint8_t pattern) {
        for (int i = 0; i < 8; ++i) {
            switch ((pattern >> (i % 4 * 2)) & 3) {
            case 0: store.ReadNext(d); break;
            case 1: store.ReadNextKey(d); break;
            case 2: store.ReadPrevKey(d); break;
            default: store.ReadNext(d); break;
            }
        }
    };
    store.OpenAt(day + (ops % 24) * 3600);
    runReads(ops);
    store.OpenFile(folder + "/00000001.bkt");
    runReads(std::uint8_t(ops * 7 + 1));
    store.Close();
    runReads(std::uint8_t(ops * 13 + 5));
    return 0;
}
