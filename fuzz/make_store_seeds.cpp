// Writes seed inputs for store_reader_fuzzer: real file pairs from the store writer in
// the fuzzer's input layout, with day-map marks that point at their key frames.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/storewriter/data_file_writer.h"
#include "tools/storewriter/store_folder.h"
#include "tools/storewriter/wall_clock.h"

using namespace tavi;

namespace {

// Reads to the end of the stream; a file that does not open comes back empty rather than as an
// error.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void PutU16(std::vector<std::uint8_t>& out, std::size_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

// Ties a minute of the day map to the place in the index file that AppendVideo reported for a
// frame.
struct Mark {
    int row;
    std::uint32_t indexOffset;
};

void WriteSeed(const std::string& dir, int number, bool audioFirst, bool badRecord) {
    const std::string tmp = dir + "/.pair";
    StoreFolder folder(tmp);
    folder.Create();
    std::vector<Mark> marks;
    {
        // The writer lives in its own block, so it is finished and destroyed before the files are
        // read back.
        DataFileWriter pair(folder, 1);
        const std::uint32_t start = StoredTimeOf({2026, 3, 1, 10, 0, 0});
        if (audioFirst)
            pair.AppendAudio(AudioRecord{.time = start}, std::vector<std::uint8_t>(40, 0xFF));
        // Groups of four frames share a stored time, 30 seconds after the group before, and differ
        // by milliseconds. Frame 9 is in group 2, so it gets 10:01:00 and 250 ms.
        for (int f = 0; f < 24; ++f) {
            for (std::uint32_t ch = 0; ch < 2; ++ch) {
                VideoRecord v;
                v.channel = ch;
                v.time = start + std::uint32_t(f / 4) * 30;
                v.milliseconds = std::uint32_t(f % 4 * 250);
                v.frameType = f % 4 ? 1 : 0;
                v.width = 64;
                v.height = 48;
                v.caption = "CAM";
                if (v.frameType == kKeyFrameType) v.sideData = SideData{};
                // Payloads grow from 30 to 53 bytes and are filled with the frame number, so
                // frames of different numbers never hold equal bytes.
                const auto placed =
                    pair.AppendVideo(v, std::vector<std::uint8_t>(30 + f, std::uint8_t(f)));
                // 600 is 10:00 in minutes, and eight frames span one minute. Frame 20 of channel 1
                // gives 1440 + 600 + 2 = 2042. Frames placed without an index offset get no mark.
                if (placed.indexOffset)
                    marks.push_back({int(ch) * 1440 + 600 + f / 8, *placed.indexOffset});
            }
            if (f % 6 == 0)
                pair.AppendAudio(AudioRecord{.time = start}, std::vector<std::uint8_t>(20, 0x7F));
            // The raw bytes go in after both channels' frame 10, in the middle of a four-frame
            // group, with more frames following.
            if (badRecord && f == 10) pair.AppendRaw(std::vector<std::uint8_t>(44, 0xEE));
        }
        pair.Finish();
    }
    std::vector<std::uint8_t> seed;
    const auto data = ReadAll(folder.DataFilePath(1)), index = ReadAll(folder.IndexFilePath(1));
    PutU16(seed, data.size());
    seed.insert(seed.end(), data.begin(), data.end());
    PutU16(seed, index.size());
    seed.insert(seed.end(), index.begin(), index.end());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        PutU16(seed, std::size_t(marks[i].row));
        seed.push_back(std::uint8_t(EventFlags::Always));
        // The fuzzer takes an odd selector as pair 1 and an even one as pair 2. Alternating them
        // makes reads cross between pairs, and the offset fits either since both hold the same
        // bytes.
        seed.push_back(std::uint8_t(i % 2 ? 1 : 2));
        // The offset goes low byte first and completes the 8 bytes that the fuzzer takes for one
        // mark.
        for (int b = 0; b < 4; ++b) seed.push_back(std::uint8_t(marks[i].indexOffset >> (8 * b)));
    }
    std::filesystem::remove_all(tmp);
    std::ofstream(dir + "/seed-" + std::to_string(number), std::ios::binary)
        .write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-store-seeds OUTDIR\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    WriteSeed(argv[1], 1, false, false);
    WriteSeed(argv[1], 2, true, false);
    WriteSeed(argv[1], 3, false, true);
    return 0;
}
