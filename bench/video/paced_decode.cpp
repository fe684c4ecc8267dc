// The playback engine and the six channel decoders with tiles that only count pictures:
// what decoding costs inside the player, without conversion or display. Plays a store
// from its latest recording for SECONDS (on the wall clock, as the player paces it, or
// as fast as possible with --no-pacing) and prints the CPU time (user + system) per
// second of video played.
//
//   tavi-paced-decode STORE SECONDS [--no-pacing]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "playback/basket_reader.h"
#include "playback/display_wnd.h"
#include "playback/engine_wiring.h"
#include "playback/message_sink.h"
#include "playback/system_clock.h"
#include "store/basket_manager.h"
#include "tools/process_usage.h"
#include "video/one_ch_wnd.h"
#include "video/video_tile.h"

namespace {

using namespace tavi;

class CountingTile final : public VideoTile {
public:
    bool PrepareBuffer(int, int) override { return true; }
    void NewPicture(const YuvPlanes&, const FrameDescriptor&) override { ++pictures_; }
    void SetVisible(bool) override {}
    void Invalidate() override {}
    void MakeCaptureBitmap() override {}
    std::uint64_t Pictures() const { return pictures_.load(); }

private:
    std::atomic<std::uint64_t> pictures_{0};
};

class NoSink final : public MessageSink {
public:
    void Post(std::uint32_t, std::uintptr_t, std::unique_ptr<SideData>) override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tavi-paced-decode STORE SECONDS [--no-pacing]\n");
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    const bool pacing = !(argc > 3 && std::string(argv[3]) == "--no-pacing");
    CBasketManager store;
    if (!store.SetRoot(argv[1]) || !store.HasManagerFile()) {
        std::fprintf(stderr, "tavi-paced-decode: %s: there is no recording store here\n", argv[1]);
        return 1;
    }
    SystemClock clock(pacing);
    NoSink sink;
    BasketReader reader(store);
    std::array<CountingTile, kPlayerChannels> tiles;
    const auto wired = WireEngine(
        {sink, clock, reader, [&tiles](int ch) -> VideoTile& { return tiles[std::size_t(ch)]; }});
    CDisplayWnd& engine = *wired.engine;
    engine.Relayout(kLayoutSix);  // every channel shown
    const double cpuBefore = CpuSeconds();
    const auto began = std::chrono::steady_clock::now();
    if (!engine.PlayFrom(store.LatestStartTime(), EventFlags::AllRecordingTypes)) {
        std::fprintf(stderr, "tavi-paced-decode: nothing to play\n");
        return 1;
    }
    const std::uint64_t wanted = std::uint64_t(seconds * 30 * kPlayerChannels);
    auto pictures = [&] {
        std::uint64_t n = 0;
        for (const auto& tile : tiles) n += tile.Pictures();
        return n;
    };
    while (engine.State() != PlaybackState::Stopped && pictures() < wanted) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double cpu = CpuSeconds() - cpuBefore;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const std::uint64_t shown = pictures();
    engine.Stop();
    // Six channels at 30 pictures a second: the video played, in seconds.
    const double video = double(shown) / (30.0 * kPlayerChannels);
    std::printf("pictures: %llu\nwall: %.1f s\ncpu: %.4f s per s of video\n",
                static_cast<unsigned long long>(shown), wall, video > 0 ? cpu / video : 0.0);
    return 0;
}
