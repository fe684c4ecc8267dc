/*
 * Turns luma and chroma planes into BGR bytes by adding precomputed chroma terms to each luma
 * sample and clamping the sum. The tables are filled at compile time and only read afterwards.
 * Both public overloads end in one walk that pairs luma rows with their shared chroma row and runs
 * ConvertRow on each.
 */
#include "video/yuv_to_bgr_table.h"

#include <algorithm>

#include "video/yuv420_layout.h"

namespace tavi {
namespace {

constexpr YuvTables BuildTables() {
    YuvTables t{};
    for (int i = 0; i < 256; ++i) {
        const std::int32_t x = i - 128;
        t.crR[i] = (91881 * x + 32768) >> 16;
        t.cbB[i] = (116130 * x + 32768) >> 16;
        // The green parts stay unshifted so that their sum is rounded once, and 32768 sits in cbG
        // alone so that it is added once; neutral samples give 32768 >> 16 = 0.
        t.crG[i] = -46802 * x;
        t.cbG[i] = -22554 * x + 32768;
    }
    return t;
}

constexpr YuvTables kTables = BuildTables();

// Blue sums run from 0 - 227 to 255 + 225, so both bounds are needed.
inline std::uint8_t Clamp255(std::int32_t value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// One output row. `u` and `v` are the chroma row, or null for a picture without chroma.
void ConvertRow(const std::uint8_t* luma, const std::uint8_t* u, const std::uint8_t* v, int width,
                std::uint8_t* out) {
    constexpr std::uint8_t kNeutral = 128;
    for (int x = 0; x < width; ++x) {
        const int c = u ? ChromaColumn(x, width) : 0;
        const std::uint8_t cb = u ? u[c] : kNeutral;
        const std::uint8_t cr = v ? v[c] : kNeutral;
        const std::int32_t y = luma[x];
        out[0] = Clamp255(y + kTables.cbB[cb]);
        out[1] = Clamp255(y + ((kTables.cbG[cb] + kTables.crG[cr]) >> 16));
        out[2] = Clamp255(y + kTables.crR[cr]);
        out += 3;
    }
}

}  // namespace

const YuvTables& ConversionTables() { return kTables; }

void Yuv420ToBgr24(int width, int height, const YuvPlanes& planes, std::uint8_t* out) {
    Yuv420ToBgr24(width, height, planes, BottomUpRows(out, width, height));
}

void Yuv420ToBgr24(int width, int height, const YuvPlanes& planes, const BgrRows& out) {
    // Must precede the casts below, where a negative width would become a huge stride.
    if (width <= 0 || height <= 0) {
        return;
    }
    const std::size_t lumaStride = static_cast<std::size_t>(width);
    const std::size_t chromaStride = static_cast<std::size_t>(ChromaWidth(width));
    VisitRowsBottomUp(width, height, [&](int first, int second, int chromaRow) {
        // A negative chromaRow selects neutral chroma, and a negative second means the row has no
        // partner.
        const std::uint8_t* u = chromaRow >= 0 ? planes.u + chromaRow * chromaStride : nullptr;
        const std::uint8_t* v = chromaRow >= 0 ? planes.v + chromaRow * chromaStride : nullptr;
        ConvertRow(planes.y + first * lumaStride, u, v, width, out.Row(first));
        if (second >= 0) {
            ConvertRow(planes.y + second * lumaStride, u, v, width, out.Row(second));
        }
    });
}

}  // namespace tavi
