// The fast BGR form with 256-bit vectors: 32 pixels per step in 16-bit lanes.
#if defined(__x86_64__)

#include <immintrin.h>

#include <cstdint>

#include "video/yuv_to_bgr_fast_rows.h"

// Everything below is compiled for AVX2 whatever the build's own target; the processor is
// asked at run time before any of it runs.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "video/yuv_to_bgr_fast_vector.h"

namespace tavi {
namespace {

// The unpacks and packs work within each 128-bit half (yuv_to_bgr_fast_vector.h says how
// the pixels lie); loading, widening and storing put the halves in picture order.
struct Lanes256 {
    using Vec = __m256i;
    static constexpr int kPixels = 32;

    static Vec LoadLuma(const std::uint8_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static Vec WidenChroma(const std::uint8_t* p) {
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static Vec Set8(std::int8_t value) { return _mm256_set1_epi8(value); }
    static Vec Set16(std::int16_t value) { return _mm256_set1_epi16(value); }
    static Vec SubSatU8(Vec a, Vec b) { return _mm256_subs_epu8(a, b); }
    static Vec Sub16(Vec a, Vec b) { return _mm256_sub_epi16(a, b); }
    static Vec ShiftLeft3(Vec a) { return _mm256_slli_epi16(a, 3); }
    static Vec MulHigh16(Vec a, Vec b) { return _mm256_mulhi_epi16(a, b); }
    static Vec AddSat16(Vec a, Vec b) { return _mm256_adds_epi16(a, b); }
    static Vec PackUnsigned16(Vec a, Vec b) { return _mm256_packus_epi16(a, b); }
    static Vec LowBytes16(Vec a) { return _mm256_unpacklo_epi8(a, _mm256_setzero_si256()); }
    static Vec HighBytes16(Vec a) { return _mm256_unpackhi_epi8(a, _mm256_setzero_si256()); }
    static Vec LowPairs(Vec a) { return _mm256_unpacklo_epi16(a, a); }
    static Vec HighPairs(Vec a) { return _mm256_unpackhi_epi16(a, a); }
    static Vec Shuffle8(Vec a, Vec mask) { return _mm256_shuffle_epi8(a, mask); }
    static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    // Both halves interleave their own 16 pixels with the same mask.
    static Vec InterleaveMask(const std::int8_t* mask) {
        return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(mask)));
    }
    // Half 0 of v0, v1, v2 holds output bytes 0..47, half 1 bytes 48..95.
    static void Store3(std::uint8_t* out, Vec v0, Vec v1, Vec v2) {
        auto* dst = reinterpret_cast<__m256i*>(out);
        _mm256_storeu_si256(dst, _mm256_permute2x128_si256(v0, v1, 0x20));
        _mm256_storeu_si256(dst + 1, _mm256_permute2x128_si256(v2, v0, 0x30));
        _mm256_storeu_si256(dst + 2, _mm256_permute2x128_si256(v1, v2, 0x31));
    }
    // Narrow rows are left to the 16-pixel kernel (and its portable tail).
    static void Narrow(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                       const std::uint8_t* v, std::uint8_t* out0, std::uint8_t* out1, int width) {
        FastRowsSsse3(y0, y1, u, v, out0, out1, width);
    }
};

}  // namespace

void FastRowsAvx2(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                  const std::uint8_t* v, std::uint8_t* out0, std::uint8_t* out1, int width) {
    fast_vector::ConvertRows<Lanes256>(y0, y1, u, v, out0, out1, width);
}

}  // namespace tavi

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
