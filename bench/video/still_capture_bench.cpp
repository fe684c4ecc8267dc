// The still picture of a capture: converted in one pass from the decoder's planes into the
// top-row-first picture, against the earlier way in the same run (the bottom-up conversion
// into the tile's conversion buffer, kept from picture to picture, then the picture turned
// top row first; a capture while paused also made a fresh buffer). Prints, per
// picture size, the CPU time (user + system) of each and the ratio earlier / one pass per
// round as min/median/max (above 1: the one pass is cheaper).
//
//   tavi_still_capture_bench [rounds]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

#include <QImage>

#include "display/still_image.h"
#include "video/dither.h"

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Planes {
    std::vector<std::uint8_t> y, u, v;
    tavi::YuvPlanes view() const { return {y.data(), u.data(), v.data()}; }
};

Planes RandomPlanes(int width, int height) {
    std::mt19937 rng(std::uint32_t(width + height));
    std::uniform_int_distribution<int> byte(0, 255);
    Planes p;
    p.y.resize(std::size_t(width) * height);
    p.u.resize(std::size_t(width / 2) * (height / 2));
    p.v.resize(p.u.size());
    for (auto* plane : {&p.y, &p.u, &p.v}) {
        for (auto& b : *plane) b = std::uint8_t(byte(rng));
    }
    return p;
}

// The earlier still: what the tile did for a capture while playing.
QImage ConvertedThenTurned(tavi::CDither& buffer, const tavi::YuvPlanes& planes, int width,
                           int height) {
    const std::uint8_t* bgr = buffer.ConvertBgr24(planes, width, height);
    return QImage(bgr, width, height, qsizetype(3) * width, QImage::Format_BGR888)
        .mirrored(false, true);
}

template <typename Make>
double CpuSecondsFor(int pictures, Make make) {
    std::uint64_t sink = 0;
    const double start = CpuSeconds();
    for (int i = 0; i < pictures; ++i) sink += make().constBits()[0];
    const double spent = CpuSeconds() - start;
    if (sink == 1) std::puts("");  // keeps the pictures from being optimised away
    return spent;
}

void RunSize(int width, int height, int rounds) {
    const Planes planes = RandomPlanes(width, height);
    const tavi::YuvPlanes view = planes.view();
    const int pictures = std::max(4, int(40e6 / (double(width) * height)));
    tavi::CDither buffer;
    if (!buffer.PrepareBuffer(width, height)) {
        std::fprintf(stderr, "no memory for %dx%d\n", width, height);
        std::exit(1);
    }
    std::vector<double> ratios;
    double earlierTotal = 0;
    double onePassTotal = 0;
    for (int round = 0; round < rounds; ++round) {
        const double earlier = CpuSecondsFor(
            pictures, [&] { return ConvertedThenTurned(buffer, view, width, height); });
        const double onePass =
            CpuSecondsFor(pictures, [&] { return tavi::StillImage(view, width, height); });
        earlierTotal += earlier;
        onePassTotal += onePass;
        ratios.push_back(earlier / onePass);
    }
    std::sort(ratios.begin(), ratios.end());
    const double perPicture = 1e6 / (double(rounds) * pictures);
    std::printf(
        "%5dx%-5d earlier %8.1f us  one pass %8.1f us  earlier/one pass min %.2f "
        "median %.2f max %.2f\n",
        width, height, earlierTotal * perPicture, onePassTotal * perPicture, ratios.front(),
        ratios[ratios.size() / 2], ratios.back());
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::printf("still picture of a capture, %d rounds, CPU time, %s form\n", rounds,
                tavi::ProcessBgrForm() == tavi::BgrForm::kFast ? "fast" : "table");
    for (const auto& [w, h] :
         {std::pair{352, 288}, std::pair{721, 481}, std::pair{1280, 720}, std::pair{1920, 1080}}) {
        RunSize(w, h, rounds);
    }
    return 0;
}
