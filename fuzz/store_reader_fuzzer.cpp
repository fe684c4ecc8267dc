// Builds a small store from the fuzzer's input and runs every open, read and catalogue
// operation on it. Input layout:
//   u16 data length, data file bytes, u16 index length, index file bytes,
//   then 8-byte day-map marks: u16 row (channel * 1440 + minute), u8 type mask,
//   u8 file number selector (odd: pair 1, even: pair 2), u32 index offset.
// Both file pairs hold the same bytes, and two consecutive days carry the same marks, so
// the reader moves between pairs and days as it would on a card.

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_store_files.h"
#include "store/basket_manager.h"

namespace {

using namespace tavi;
using namespace tavi::fuzz;

const std::string& Folder() {
    static const std::string folder = [] {
        const std::string f = ProcessFolder("tavi-fuzz-");
        std::filesystem::create_directories(f + "/rdb");
        WriteFile(f + "/bktmgr.udf", {});
        // Pair 2 and the second day are links to pair 1 and the first day: they always
        // hold the same bytes, which are then written once per input.
        for (const char* name : {"/00000001.bkt", "/00000001.idx", "/rdb/20260301"})
            WriteFile(f + name, {});
        std::filesystem::create_hard_link(f + "/00000001.bkt", f + "/00000002.bkt");
        std::filesystem::create_hard_link(f + "/00000001.idx", f + "/00000002.idx");
        std::filesystem::create_hard_link(f + "/rdb/20260301", f + "/rdb/20260302");
        return f;
    }();
    return folder;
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
