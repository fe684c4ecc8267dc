#pragma once
// Row kernels of the fast BGR form, one per instruction set. Internal to the conversions.
//
// A kernel converts `width` pixels of one luma row (y1 and out1 null) or of two luma rows
// that share one chroma row. `u` and `v` point at that chroma row (width / 2 samples), or
// are null for a picture without chroma. The last pixel of an odd width takes the chroma of
// its neighbour.

#include <algorithm>
#include <cstdint>

namespace tavi {

struct FastChromaTerms {
    std::int32_t r = 0;
    std::int32_t g = 0;
    std::int32_t b = 0;
};

inline FastChromaTerms FastChroma(int cb, int cr) {
    const std::int32_t du = 8 * (cb - 128);
    const std::int32_t dv = 8 * (cr - 128);
    return {(dv * 13123) >> 16, ((du * -3218) >> 16) + ((dv * -6686) >> 16), (du * 16591) >> 16};
}

inline std::int32_t FastLuma(int y) { return (8 * std::max(y - 16, 0) * 9576) >> 16; }

using FastRowsKernel = void (*)(const std::uint8_t* y0, const std::uint8_t* y1,
                                const std::uint8_t* u, const std::uint8_t* v, std::uint8_t* out0,
                                std::uint8_t* out1, int width);

// Portable kernel for pixels [from, width), `from` even: the whole row, or the tail the
// vector kernels leave over.
void FastPixelsScalar(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                      const std::uint8_t* v, std::uint8_t* out0, std::uint8_t* out1, int from,
                      int width);

void FastRowsScalar(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                    const std::uint8_t* v, std::uint8_t* out0, std::uint8_t* out1, int width);

#if defined(__x86_64__)
// Byte shuffles that interleave 16 blue, 16 green and 16 red bytes into 48 bytes of BGR:
// output vector k takes byte j = 16k + i from component j % 3 at pixel j / 3, and zero
// (index with the top bit set) from the other two components.
struct alignas(16) BgrInterleaveMasks {
    std::int8_t mask[3][3][16];  // [output vector][component: 0 blue, 1 green, 2 red][byte]
};

inline constexpr BgrInterleaveMasks kBgrInterleave = [] {
    BgrInterleaveMasks m{};
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 3; ++c) {
            for (int i = 0; i < 16; ++i) {
                const int j = 16 * k + i;
                m.mask[k][c][i] = static_cast<std::int8_t>(j % 3 == c ? j / 3 : -128);
            }
        }
    }
    return m;
}();

void FastRowsSsse3(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                   const std::uint8_t* v, std::uint8_t* out0, std::uint8_t* out1, int width);
void FastRowsAvx2(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                  const std::uint8_t* v, std::uint8_t* out0, std::uint8_t* out1, int width);
#endif

}  // namespace tavi
