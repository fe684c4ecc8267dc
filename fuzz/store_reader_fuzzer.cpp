// Builds a small store from the fuzzer's input and runs every open, read and catalogue
// operation on it. Input layout:
//   u16 data length, data file bytes, u16 index length, index file bytes,
//   then 8-byte day-map marks: u16 row (channel * 1440 + minute), u8 type mask,
//   u8 file number selector (odd: pair 1, even: pair 2), u32 index offset.
// Both file pairs hold the same bytes, and two consecutive days carry the same marks, so
// the reader moves between pairs and days as it would on a card.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "store/basket_manager.h"

namespace {

using namespace tavi;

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

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

const std::string& Folder() {
    static const std::string folder = [] {
        // Memory-backed when the system has it: the store is rewritten for every input.
        const std::string base = std::filesystem::is_directory("/dev/shm")
                                     ? std::string("/dev/shm")
                                     : std::filesystem::temp_directory_path().string();
        const std::string path = base + "/tavi-fuzz-" + std::to_string(getpid());
        std::filesystem::create_directories(path + "/rdb");
        WriteFile(path + "/bktmgr.udf", {});
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FixProcessTimeZone();
    Input in{data, size};
    const auto dataFile = in.Take(in.TakeLength());
    const auto indexFile = in.Take(in.TakeLength());

    std::vector<std::uint8_t> dayMap(kDayMapSize, 0);
    std::uint8_t ops = 0;
    while (in.left >= 8) {
        const auto mark = in.Take(8);
        const std::size_t row = (mark[0] | (mark[1] << 8)) % kDayMaskBytes;
        dayMap[row] = mark[2];
        std::uint8_t* slot = dayMap.data() + kDayMaskBytes + row * kDaySlotSize;
        slot[0] = (mark[3] & 1) ? 1 : 2;
        std::copy(mark.begin() + 4, mark.end(), slot + 4);
        ops ^= mark[3];
    }
    const auto tail = in.Take(in.left);
    for (std::uint8_t b : tail) ops = std::uint8_t(ops * 31 + b);

    const std::string& folder = Folder();
    WriteFile(folder + "/00000001.bkt", dataFile);
    WriteFile(folder + "/00000001.idx", indexFile);
    WriteFile(folder + "/00000002.bkt", dataFile);
    WriteFile(folder + "/00000002.idx", indexFile);
    WriteFile(folder + "/rdb/20260301", dayMap);
    WriteFile(folder + "/rdb/20260302", dayMap);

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
