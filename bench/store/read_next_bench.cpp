// ReadNext over a store of a few hundred megabytes in the page cache, against a plain
// sequential read of the same data files in the same run, over several rounds. Prints
// both throughputs by CPU time (user + system) and the ratio per round (plain read /
// ReadNext in CPU time; 1.0 means the reader costs nothing extra) as min/median/max.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "store/basket_manager.h"
#include "store/store_format.h"
#include "tools/storewriter/data_file_writer.h"
#include "tools/storewriter/day_map_writer.h"
#include "tools/storewriter/store_folder.h"
#include "tools/storewriter/wall_clock.h"

using namespace tavi;

namespace {

constexpr int kFps = 30;
constexpr int kPairSeconds = 60;
constexpr int kPairs = 3;

// Six channels at 30 frames per second, a key frame each second, audio every 125 ms.
std::vector<std::string> WriteStore(const StoreFolder& folder) {
    folder.Create();
    DayMapWriter map;
    std::vector<std::string> dataFiles;
    const std::vector<std::uint8_t> key(40000, 0x11), delta(8000, 0x22), sound(2000, 0x7F);
    std::uint32_t t = StoredTimeOf({2026, 3, 1, 10, 0, 0});
    for (int p = 0; p < kPairs; ++p) {
        DataFileWriter pair(folder, std::uint32_t(p + 1));
        for (int s = 0; s < kPairSeconds; ++s, ++t) {
            for (int f = 0; f < kFps; ++f) {
                for (int ch = 0; ch < kPlayerChannels; ++ch) {
                    VideoRecord v;
                    v.channel = std::uint32_t(ch);
                    v.time = t;
                    v.milliseconds = std::uint32_t(f * 1000 / kFps);
                    v.frameType = f == 0 ? 0 : 1;
                    v.width = 1280;
                    v.height = 720;
                    if (f == 0) v.sideData = SideData{};
                    const auto placed = pair.AppendVideo(v, f == 0 ? key : delta);
                    const int minute = WallClockOf(t).minuteOfDay();
                    if (placed.indexOffset && map.Slot(ch, minute).fileNumber == 0) {
                        map.SetSlot(ch, minute, std::uint32_t(p + 1), *placed.indexOffset);
                        map.AddTypeMask(ch, minute, EventFlags::Always);
                    }
                }
                if (f % (kFps / 8) == 0)
                    pair.AppendAudio(AudioRecord{.time = t, .sizeField = {}}, sound);
            }
        }
        pair.Finish();
        dataFiles.push_back(pair.DataPath());
    }
    map.Write(folder.DayMapPath(2026, 3, 1));
    return dataFiles;
}

// CPU time of the process so far, user and system, in seconds.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// "min / median / max" of the values.
std::string Spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    char text[96];
    std::snprintf(text, sizeof text, "%.3f / %.3f / %.3f", v.front(), median, v.back());
    return text;
}

// Plain buffered read of every data file, as a copy tool would do it.
std::uint64_t PlainRead(const std::vector<std::string>& files) {
    std::vector<char> buffer(1 << 20);
    std::uint64_t total = 0;
    for (const std::string& path : files) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        for (std::size_t n; f && (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0;)
            total += n;
        if (f) std::fclose(f);
    }
    return total;
}

std::uint64_t ReadAll(CBasketManager& reader, FrameDescriptor& d) {
    std::uint64_t total = 0;
    reader.Close();
    if (!reader.OpenNumberAtStart(1)) return 0;
    while (reader.ReadNext(d)) total += d.size;
    return total;
}

}  // namespace

int main() {
    const std::string path =
        (std::filesystem::temp_directory_path() / "tavi-read-next-bench").string();
    std::filesystem::remove_all(path);
    const StoreFolder folder(path);
    const std::vector<std::string> files = WriteStore(folder);

    CBasketManager reader;
    reader.SetRoot(path);
    std::vector<std::uint8_t> video(kVideoPayloadCapacity), audio(kAudioPayloadCapacity);
    FrameDescriptor d;
    d.videoData = video.data();
    d.audioData = audio.data();

    std::uint64_t fileBytes = PlainRead(files), payloadBytes = 0;  // also warms the page cache
    constexpr int kRounds = 7;
    std::vector<double> plain, reading, ratio;
    for (int round = 0; round < kRounds; ++round) {
        double start = CpuSeconds();
        fileBytes = PlainRead(files);
        plain.push_back(CpuSeconds() - start);
        start = CpuSeconds();
        payloadBytes = ReadAll(reader, d);
        reading.push_back(CpuSeconds() - start);
        ratio.push_back(plain.back() / reading.back());
    }
    std::filesystem::remove_all(path);

    const double mb = double(fileBytes) / 1e6;
    std::printf("store: %.0f MB in %d file pairs, %.0f MB of payloads; %d rounds\n", mb, kPairs,
                double(payloadBytes) / 1e6, kRounds);
    std::printf("CPU s (min / median / max)\n");
    std::printf("  plain sequential read:  %s\n", Spread(plain).c_str());
    std::printf("  ReadNext:               %s\n", Spread(reading).c_str());
    std::printf("ratio plain / ReadNext:   %s (target: at least 0.95)\n", Spread(ratio).c_str());
    return 0;
}
