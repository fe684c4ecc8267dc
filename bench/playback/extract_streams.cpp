// tavi-extract-streams STORE OUTDIR: writes each channel's H.264 payloads, as normal play
// from the start of the latest recorded day decodes them, to OUTDIR/chN.h264 (N = 1..6),
// so that another decoder can be timed on exactly the same frames. Prints the number of
// frames per channel as one JSON line.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/json_writer.h"
#include "playback/playback_state.h"
#include "store/basket_manager.h"

using namespace tavi;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: tavi-extract-streams STORE OUTDIR\n", stderr);
        return 2;
    }
    CBasketManager store;
    if (!store.SetRoot(argv[1]) || !store.HasManagerFile()) {
        std::fprintf(stderr, "tavi-extract-streams: %s is not a recording store.\n", argv[1]);
        return 1;
    }
    const std::string out = argv[2];
    std::filesystem::create_directories(out);
    std::vector<std::FILE*> files;
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        const std::string path = out + "/ch" + std::to_string(ch + 1) + ".h264";
        files.push_back(std::fopen(path.c_str(), "wb"));
        if (files.back() == nullptr) {
            std::fprintf(stderr, "tavi-extract-streams: cannot write %s.\n", path.c_str());
            return 1;
        }
    }
    if (!store.OpenAt(store.LatestStartTime())) {
        std::fprintf(stderr, "tavi-extract-streams: nothing to play in %s.\n", argv[1]);
        return 1;
    }
    std::vector<std::uint8_t> video(kVideoPayloadCapacity);
    std::vector<std::uint8_t> audio(kAudioPayloadCapacity);
    FrameDescriptor d;
    d.videoData = video.data();
    d.audioData = audio.data();
    std::vector<bool> keySeen(kPlayerChannels, false);
    std::vector<long> frames(kPlayerChannels, 0);
    while (store.ReadNext(d)) {
        if (d.kind != kVideoFrame || d.channel >= std::uint32_t(kPlayerChannels)) continue;
        // As in play: a channel's frames count from its first key frame.
        if (!keySeen[d.channel] && d.frameType != kKeyFrameType) continue;
        keySeen[d.channel] = true;
        std::fwrite(video.data(), 1, d.size, files[d.channel]);
        ++frames[d.channel];
    }
    bool ok = true;
    for (std::FILE* f : files) ok = std::fclose(f) == 0 && ok;
    JsonObject().Add("frames", frames).Print();
    return ok ? 0 : 1;
}
