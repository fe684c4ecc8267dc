// The fast BGR form with 128-bit vectors: 16 pixels per step in 16-bit lanes.
#if defined(__x86_64__)

#include <immintrin.h>

#include <cstdint>

#include "video/yuv_to_bgr_fast_rows.h"

// Everything below is compiled for SSSE3 whatever the build's own target; the processor is
// asked at run time before any of it runs.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#endif

#include "video/yuv_to_bgr_fast_vector.h"

namespace tavi {
namespace {

// All members are static, so no object is needed; the type is the template argument that fixes
// ConvertRows to 16-pixel blocks.
struct Lanes128 {
    using Vec = __m128i;
    static constexpr int kPixels = 16;

    static Vec LoadLuma(const std::uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static Vec WidenChroma(const std::uint8_t* p) {
        // Reads just 8 bytes, so a block ending at the row's last full pair stays inside the
        // chroma row; interleaving with zero makes each byte a lane of 0..255.
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                 _mm_setzero_si128());
    }
    static Vec Set8(std::int8_t value) { return _mm_set1_epi8(value); }
    static Vec Set16(std::int16_t value) { return _mm_set1_epi16(value); }
    static Vec SubSatU8(Vec a, Vec b) { return _mm_subs_epu8(a, b); }
    static Vec Sub16(Vec a, Vec b) { return _mm_sub_epi16(a, b); }
    static Vec ShiftLeft3(Vec a) { return _mm_slli_epi16(a, 3); }
    // Keeps the top 16 bits of each signed 32-bit product, a multiply and >> 16 in one. Luma 235
    // gives (235 - 16) * 8 = 1752, and 1752 * 9576 >> 16 = 255.
    static Vec MulHigh16(Vec a, Vec b) { return _mm_mulhi_epi16(a, b); }
    static Vec AddSat16(Vec a, Vec b) { return _mm_adds_epi16(a, b); }
    // Does the final clamp to 0..255: sums reach at most 279 + 257 = 536, which fits a lane and
    // packs to 255, while negative sums pack to 0.
    static Vec PackUnsigned16(Vec a, Vec b) { return _mm_packus_epi16(a, b); }
    static Vec LowBytes16(Vec a) { return _mm_unpacklo_epi8(a, _mm_setzero_si128()); }
    static Vec HighBytes16(Vec a) { return _mm_unpackhi_epi8(a, _mm_setzero_si128()); }
    static Vec LowPairs(Vec a) { return _mm_unpacklo_epi16(a, a); }
    static Vec HighPairs(Vec a) { return _mm_unpackhi_epi16(a, a); }
    // A mask byte with its top bit set yields 0, which lets Interleave merge three shuffled
    // colours with Or.
    static Vec Shuffle8(Vec a, Vec mask) { return _mm_shuffle_epi8(a, mask); }
    static Vec Or(Vec a, Vec b) { return _mm_or_si128(a, b); }
    // An aligned load: the mask must lie on a 16-byte boundary or this faults.
    static Vec InterleaveMask(const std::int8_t* mask) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(mask));
    }
    static void Store3(std::uint8_t* out, Vec v0, Vec v1, Vec v2) {
        auto* dst = reinterpret_cast<__m128i*>(out);
        _mm_storeu_si128(dst, v0);
        _mm_storeu_si128(dst + 1, v1);
        _mm_storeu_si128(dst + 2, v2);
    }
    // Also takes rows of any width when u is null.
    static void Narrow(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                       const std::uint8_t* v, std::uint8_t* out0, std::uint8_t* out1, int width) {
        FastPixelsScalar(y0, y1, u, v, out0, out1, 0, width);
    }
};

}  // namespace

void FastRowsSsse3(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                   const std::uint8_t* v, std::uint8_t* out0, std::uint8_t* out1, int width) {
    fast_vector::ConvertRows<Lanes128>(y0, y1, u, v, out0, out1, width);
}

}  // namespace tavi

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
