/*
 * Converts 4:2:0 planes to BGR by walking the luma rows from the bottom up and handing them, in
 * pairs where possible, to a row kernel picked once per call. The overloads funnel into the one
 * taking BgrRows, which does the walk. The portable kernel here also serves as the tail for vector
 * kernels, so its arithmetic has to match theirs byte for byte.
 */
#include "video/yuv_to_bgr_fast.h"

#include <cstddef>

#include "video/yuv420_layout.h"
#include "video/yuv_to_bgr_fast_rows.h"

namespace tavi {
namespace {

inline std::uint8_t Clamp255(std::int32_t value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// Clamping matters even for grey: Y = 255 gives a luma term of 279, which is stored as 255.
inline void StorePixel(std::uint8_t* out, std::int32_t luma, const FastChromaTerms& c) {
    out[0] = Clamp255(luma + c.b);
    out[1] = Clamp255(luma + c.g);
    out[2] = Clamp255(luma + c.r);
}

SimdLevel SupportedAtOrBelow(SimdLevel level) {
    // Steps down one level at a time, which needs the enumerators to be consecutive with kScalar
    // lowest. kScalar itself ends the loop without asking the processor.
    while (level != SimdLevel::kScalar && !CpuSupports(level)) {
        level = static_cast<SimdLevel>(static_cast<int>(level) - 1);
    }
    return level;
}

FastRowsKernel KernelFor(SimdLevel level) {
    switch (SupportedAtOrBelow(level)) {
#if defined(__x86_64__)
    case SimdLevel::kAvx2: return FastRowsAvx2;
    case SimdLevel::kSsse3: return FastRowsSsse3;
#endif
    default: return FastRowsScalar;
    }
}

}  // namespace

void FastPixelsScalar(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                      const std::uint8_t* v, std::uint8_t* out0, std::uint8_t* out1, int from,
                      int width) {
    const auto convert = [&](int x, const FastChromaTerms& c) {
        StorePixel(out0 + 3 * x, FastLuma(y0[x]), c);
        if (y1) {
            StorePixel(out1 + 3 * x, FastLuma(y1[x]), c);
        }
    };
    const auto chromaAt = [&](int x) {
        // Zero terms equal what Cb = Cr = 128 would give, so a picture without chroma comes out
        // grey.
        if (!u) {
            return FastChromaTerms{};
        }
        const int column = ChromaColumn(x, width);
        return FastChroma(u[column], v[column]);
    };
    // An even start keeps x and x + 1 on the same chroma sample; from an odd one the pairs would
    // straddle two.
    int x = from;
    // Whole pairs share one chroma sample, which is then worked out once.
    for (; x + 1 < width; x += 2) {
        const FastChromaTerms c = chromaAt(x);
        convert(x, c);
        convert(x + 1, c);
    }
    // For width 5 this is x = 4: x / 2 would be sample 2, but ChromaColumn holds it at 1, the last
    // one in the row.
    if (x < width) {
        convert(x, chromaAt(x));
    }
}

void FastRowsScalar(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                    const std::uint8_t* v, std::uint8_t* out0, std::uint8_t* out1, int width) {
    FastPixelsScalar(y0, y1, u, v, out0, out1, 0, width);
}

void Yuv420ToBgr24Fast(const std::uint8_t* y, int yStride, const std::uint8_t* u,
                       const std::uint8_t* v, int uvStride, std::uint8_t* out, int width,
                       int height) {
    Yuv420ToBgr24Fast(BestSimdLevel(), y, yStride, u, v, uvStride, out, width, height);
}

void Yuv420ToBgr24Fast(SimdLevel level, const std::uint8_t* y, int yStride, const std::uint8_t* u,
                       const std::uint8_t* v, int uvStride, std::uint8_t* out, int width,
                       int height) {
    Yuv420ToBgr24Fast(level, y, yStride, u, v, uvStride, BottomUpRows(out, width, height), width,
                      height);
}

void Yuv420ToBgr24Fast(SimdLevel level, const std::uint8_t* y, int yStride, const std::uint8_t* u,
                       const std::uint8_t* v, int uvStride, const BgrRows& out, int width,
                       int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const FastRowsKernel rows = KernelFor(level);
    // Height 5 visits rows (4, none), (3, 2) and (1, 0) with chroma rows 1, 1 and 0.
    VisitRowsBottomUp(width, height, [&](int first, int second, int chromaRow) {
        const std::ptrdiff_t chromaOffset = static_cast<std::ptrdiff_t>(chromaRow) * uvStride;
        // A chroma row of -1 becomes null pointers, the kernels' sign for no chroma; the negative
        // offset is then never applied.
        const std::uint8_t* rowU = chromaRow >= 0 ? u + chromaOffset : nullptr;
        const std::uint8_t* rowV = chromaRow >= 0 ? v + chromaOffset : nullptr;
        const std::uint8_t* y0 = y + static_cast<std::ptrdiff_t>(first) * yStride;
        const std::uint8_t* y1 =
            second >= 0 ? y + static_cast<std::ptrdiff_t>(second) * yStride : nullptr;
        rows(y0, y1, rowU, rowV, out.Row(first), second >= 0 ? out.Row(second) : nullptr, width);
    });
}

}  // namespace tavi
