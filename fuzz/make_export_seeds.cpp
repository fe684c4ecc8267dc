// Writes seed inputs for export_fuzzer: small stores from the store writer (real H.264,
// some with the writer's faults) in the fuzzer's input layout, with the marks of their
// day maps.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "store/store_format.h"
#include "tools/storewriter/store_generator.h"

using namespace tavi;

namespace {

// A file that cannot be opened gives an empty vector, the same as an empty file, because the
// iterator is then at its end from the start.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Appends the low byte first and drops bits above the sixteenth, so 0x1234 becomes 34 12.
// WriteSeed checks both file sizes before it relies on this.
void PutU16(std::vector<std::uint8_t>& out, std::size_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void WriteSeed(const std::string& dir, const std::string& name, std::uint8_t options,
               const std::function<void(StorePlan&)>& change) {
    StorePlan plan;
    plan.channels = 2;
    plan.width = 32;
    plan.height = 32;
    plan.framesPerSecond = 4;
    plan.keyFrameInterval = 4;
    plan.audioTracks = 1;
    plan.audioBlockBytes = 1000;
    plan.payload = PayloadMode::H264;
    plan.threads = 1;
    plan.recordings = {{{2026, 3, 1, 10, 0, 0}, 2}};  // sound is 16,000 bytes a second
    plan.fileSeconds = 60;
    // The change runs after all the defaults are set and before the generator starts, so a seed
    // can override any of them.
    change(plan);
    const std::string tmp = dir + "/.store";
    // The size check below exits without clearing this folder, so remains of an earlier run are
    // removed before a new store is generated.
    std::filesystem::remove_all(tmp);
    StoreGenerator(plan).Generate(tmp);
    const auto data = ReadAll(tmp + "/00000001.bkt"), index = ReadAll(tmp + "/00000001.idx");
    const auto map = ReadAll(tmp + "/rdb/20260301");
    if (data.size() > 0xFFFF || index.size() > 0xFFFF) {
        std::fprintf(stderr, "make-export-seeds: %s is too large for a seed\n", name.c_str());
        std::exit(1);
    }
    std::vector<std::uint8_t> seed{options, 0x40, 0x00, 10, 1};
    PutU16(seed, data.size());
    seed.insert(seed.end(), data.begin(), data.end());
    PutU16(seed, index.size());
    seed.insert(seed.end(), index.begin(), index.end());
    // Each row with a nonzero mask becomes an 8-byte entry: row, mask, the byte 1, then four bytes
    // of its slot. Channel 1 at 10:00 is row 1440 + 600 = 2040, written F8 07. An empty map adds
    // no entries.
    for (std::size_t row = 0; row < kDayMaskBytes && row < map.size(); ++row) {
        const std::size_t slot = kDayMaskBytes + row * kDaySlotSize;
        if (map[row] == 0 || slot + 8 > map.size()) continue;
        PutU16(seed, row);
        seed.push_back(map[row]);
        seed.push_back(1);
        // The slot's first four bytes are its file number, which the entry leaves out; the four
        // copied here are the index offset.
        seed.insert(seed.end(), map.begin() + long(slot) + 4, map.begin() + long(slot) + 8);
    }
    std::filesystem::remove_all(tmp);
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-export-seeds OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::filesystem::create_directories(dir);
    // All seeds are generated in the same working folder, so they have to be written one after
    // another.
    WriteSeed(dir, "mp4-sound", 2 | 4, [](StorePlan&) {});
    WriteSeed(dir, "mkv-sound", 1 | 2, [](StorePlan&) {});
    WriteSeed(dir, "full-disk", 2 | 8, [](StorePlan&) {});
    WriteSeed(dir, "no-size", 2, [](StorePlan& p) { p.faults.claimedSizes = {{1, 0, 0, true}}; });
    WriteSeed(dir, "empty-key", 4, [](StorePlan& p) { p.faults.emptyKeyFrames = {1}; });
    WriteSeed(dir, "bad-magic", 2, [](StorePlan& p) { p.faults.badMagic = {{1, std::nullopt}}; });
    WriteSeed(dir, "cut-short", 2, [](StorePlan& p) {
        p.faults.truncations = {{1, std::nullopt}};
    });
    // The change time is one second after the recording's start.
    WriteSeed(dir, "size-change", 0, [](StorePlan& p) {
        p.sizeChanges = {{0, CalendarTime{2026, 3, 1, 10, 0, 1}, 16, 16}};
    });
    return 0;
}
