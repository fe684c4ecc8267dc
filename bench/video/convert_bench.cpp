// Speed of the BGR conversions against libswscale's yuv420p -> bgr24, measured in the same
// run on the same pictures. Prints time per picture and the speed relative to swscale
// (above 1: faster than swscale).
//
//   tavi_convert_bench [rounds]

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
#include <libswscale/version.h>
}

#include "base/yuv_planes.h"
#include "video/cpu_features.h"
#include "video/yuv_to_bgr_fast.h"
#include "video/yuv_to_bgr_table.h"
#include "video/yuv_to_yuy2.h"

namespace {

using Clock = std::chrono::steady_clock;

// Owns the three planes. planes() hands out bare pointers with no owner set, so a view is valid
// only while this Picture lives and its vectors are not resized.
struct Picture {
    int width;
    int height;
    std::vector<std::uint8_t> y, u, v;
    tavi::YuvPlanes planes() const { return {y.data(), u.data(), v.data()}; }
};

// Seeds the generator from the size, so one build converts the same bytes in every run: 704x480
// gives the seed 704 * 31 + 480 = 22304.
Picture MakePicture(int width, int height) {
    Picture p{width, height, {}, {}, {}};
    std::mt19937 rng(width * 31 + height);
    std::uniform_int_distribution<int> byte(0, 255);
    const auto fill = [&](std::vector<std::uint8_t>& plane, std::size_t size) {
        plane.resize(size);
        for (auto& b : plane) {
            b = static_cast<std::uint8_t>(byte(rng));
        }
    };
    fill(p.y, static_cast<std::size_t>(width) * height);
    // Each side is halved before multiplying, which matches the rounding of YuvPlanes: 704x480
    // needs 352 * 240 = 84480 bytes per chroma plane.
    fill(p.u, static_cast<std::size_t>(width / 2) * (height / 2));
    fill(p.v, static_cast<std::size_t>(width / 2) * (height / 2));
    return p;
}

// The convert closures refer to locals of RunSize, so a Candidate must not outlive that call.
struct Candidate {
    std::string name;
    std::function<void()> convert;
    std::vector<double> secondsPerPicture;  // one entry per round
};

// Sorts its own copy, so the caller's round order stays. Values must not be empty; an even count
// gives the upper of the two middle values.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs one candidate for about `budget` and returns its time per picture.
double Measure(const std::function<void()>& convert, double budget) {
    int pictures = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    // Runs at least once, so the division below never sees zero pictures. A picture that overruns
    // the budget is counted together with its full time, which keeps the average right.
    do {
        convert();
        ++pictures;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < budget);
    return elapsed / pictures;
}

void RunSize(int width, int height, int rounds) {
    const Picture p = MakePicture(width, height);
    // All candidates write into this one buffer, sized for three bytes per pixel; the results are
    // overwritten and only the times are kept.
    std::vector<std::uint8_t> out(3 * static_cast<std::size_t>(width) * height + 32);

    SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_YUV420P, width, height,
                                     AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws) {
        std::fprintf(stderr, "swscale cannot convert %dx%d yuv420p to bgr24\n", width, height);
        std::exit(1);
    }
    const std::uint8_t* const srcPlanes[3] = {p.y.data(), p.u.data(), p.v.data()};
    const int srcStrides[3] = {width, width / 2, width / 2};
    std::uint8_t* const dstPlanes[1] = {out.data()};
    const int dstStrides[1] = {3 * width};

    std::vector<Candidate> candidates;
    // Must stay the first entry: the speed column takes candidates.front() as its reference.
    candidates.push_back(
        {"swscale yuv420p->bgr24",
         [&] { sws_scale(sws, srcPlanes, srcStrides, 0, height, dstPlanes, dstStrides); },
         {}});
    for (tavi::SimdLevel level :
         {tavi::SimdLevel::kAvx2, tavi::SimdLevel::kSsse3, tavi::SimdLevel::kScalar}) {
        if (!tavi::CpuSupports(level)) {
            continue;
        }
        // The level is captured by value because the loop variable is gone by the time the closure
        // runs.
        candidates.push_back({std::string("Yuv420ToBgr24Fast ") + tavi::SimdLevelName(level),
                              [&, level] {
                                  tavi::Yuv420ToBgr24Fast(level, p.y.data(), width, p.u.data(),
                                                          p.v.data(), width / 2, out.data(), width,
                                                          height);
                              },
                              {}});
    }
    candidates.push_back({"Yuv420ToBgr24 (table)",
                          [&] { tavi::Yuv420ToBgr24(width, height, p.planes(), out.data()); },
                          {}});
    candidates.push_back(
        {"Yuv420ToYuy2",
         [&] { tavi::Yuv420ToYuy2(width, height, width / 2, p.planes(), out.data()); },
         {}});

    // Rounds interleave the candidates so that a change in machine load touches all of them;
    // the median round stands for each.
    for (auto& c : candidates) {
        Measure(c.convert, 0.02);  // warm caches and clocks
    }
    // With the default 15 rounds a candidate takes about 0.02 + 15 * 0.03 = 0.47 s per size.
    for (int round = 0; round < rounds; ++round) {
        for (auto& c : candidates) {
            c.secondsPerPicture.push_back(Measure(c.convert, 0.03));
        }
    }
    // The first candidate's closure still holds this context, so no conversion may run after this
    // point.
    sws_freeContext(sws);

    const double reference = Median(candidates.front().secondsPerPicture);
    std::printf("\n%dx%d, median of %d rounds\n", width, height, rounds);
    std::printf("  %-28s %12s %10s %16s\n", "conversion", "us/picture", "Mpixel/s",
                "speed vs swscale");
    for (const auto& c : candidates) {
        const double t = Median(c.secondsPerPicture);
        // With a reference of 2 ms and t = 1 ms, a 1280x720 row shows 1000.0 us, 921.6 Mpixel/s
        // and 2.00x.
        std::printf("  %-28s %12.1f %10.1f %15.2fx\n", c.name.c_str(), t * 1e6,
                    width * double(height) / t / 1e6, reference / t);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number; raising it to 1 keeps Median from getting an
    // empty list.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::printf("libswscale %s; fast form runs %s here\n", LIBSWSCALE_IDENT,
                tavi::SimdLevelName(tavi::BestSimdLevel()));
    RunSize(704, 480, rounds);
    RunSize(1280, 720, rounds);
    return 0;
}
