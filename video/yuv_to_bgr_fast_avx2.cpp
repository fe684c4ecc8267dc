// The fast BGR form with 256-bit vectors: 32 pixels per step in 16-bit lanes.
#if defined(__x86_64__)

#include <immintrin.h>

#include "video/yuv_to_bgr_fast_rows.h"

#define TAVI_AVX2 __attribute__((target("avx2")))

namespace tavi {
namespace {

// Lane layout: the luma of pixels 0..31 is widened with in-lane unpacks, so the "lo" vector
// holds pixels 0..7 and 16..23 and the "hi" vector pixels 8..15 and 24..31. The chroma terms
// are widened in order (samples 0..7 | 8..15) and duplicated with in-lane unpacks, which
// lines them up with exactly those pixels; packing lo with hi restores pixels 0..15 | 16..31.
struct Terms {
    __m256i rLo, rHi, gLo, gHi, bLo, bHi;
};

// 8 * (sample - 128) of 16 chroma samples, in 16-bit lanes.
TAVI_AVX2 inline __m256i Offset(const std::uint8_t* samples) {
    const __m256i wide =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples)));
    return _mm256_slli_epi16(_mm256_sub_epi16(wide, _mm256_set1_epi16(128)), 3);
}

// Terms of 16 chroma samples, each repeated for the two pixels that share it.
TAVI_AVX2 inline Terms ChromaTerms(const std::uint8_t* u, const std::uint8_t* v) {
    const __m256i du = Offset(u);
    const __m256i dv = Offset(v);
    const __m256i r = _mm256_mulhi_epi16(dv, _mm256_set1_epi16(13123));
    const __m256i g = _mm256_adds_epi16(_mm256_mulhi_epi16(du, _mm256_set1_epi16(-3218)),
                                        _mm256_mulhi_epi16(dv, _mm256_set1_epi16(-6686)));
    const __m256i b = _mm256_mulhi_epi16(du, _mm256_set1_epi16(16591));
    return {_mm256_unpacklo_epi16(r, r), _mm256_unpackhi_epi16(r, r), _mm256_unpacklo_epi16(g, g),
            _mm256_unpackhi_epi16(g, g), _mm256_unpacklo_epi16(b, b), _mm256_unpackhi_epi16(b, b)};
}

TAVI_AVX2 inline __m256i Mask(int k, int component) {
    return _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(kBgrInterleave.mask[k][component])));
}

// Each lane interleaves its own 16 pixels: lane 0 gives output bytes 16k..16k+15 of the
// first 48, lane 1 the same of the second 48.
TAVI_AVX2 inline __m256i Interleave(int k, __m256i b, __m256i g, __m256i r) {
    const __m256i fromB = _mm256_shuffle_epi8(b, Mask(k, 0));
    const __m256i fromG = _mm256_shuffle_epi8(g, Mask(k, 1));
    const __m256i fromR = _mm256_shuffle_epi8(r, Mask(k, 2));
    return _mm256_or_si256(_mm256_or_si256(fromB, fromG), fromR);
}

// 32 pixels of one row: 32 luma bytes in, 96 BGR bytes out.
TAVI_AVX2 inline void Convert32(const std::uint8_t* luma, const Terms& t, std::uint8_t* out) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i scale = _mm256_set1_epi16(9576);
    // Y - 16 with unsigned saturation: luma below black counts as black.
    const __m256i y = _mm256_subs_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(luma)),
                                       _mm256_set1_epi8(16));
    const __m256i yLo =
        _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_unpacklo_epi8(y, zero), 3), scale);
    const __m256i yHi =
        _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_unpackhi_epi8(y, zero), 3), scale);
    const __m256i r =
        _mm256_packus_epi16(_mm256_adds_epi16(yLo, t.rLo), _mm256_adds_epi16(yHi, t.rHi));
    const __m256i g =
        _mm256_packus_epi16(_mm256_adds_epi16(yLo, t.gLo), _mm256_adds_epi16(yHi, t.gHi));
    const __m256i b =
        _mm256_packus_epi16(_mm256_adds_epi16(yLo, t.bLo), _mm256_adds_epi16(yHi, t.bHi));
    const __m256i o0 = Interleave(0, b, g, r);
    const __m256i o1 = Interleave(1, b, g, r);
    const __m256i o2 = Interleave(2, b, g, r);
    auto* dst = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(dst, _mm256_permute2x128_si256(o0, o1, 0x20));
    _mm256_storeu_si256(dst + 1, _mm256_permute2x128_si256(o2, o0, 0x30));
    _mm256_storeu_si256(dst + 2, _mm256_permute2x128_si256(o1, o2, 0x31));
}

TAVI_AVX2 inline void ConvertBlock(const std::uint8_t* y0, const std::uint8_t* y1,
                                   const std::uint8_t* u, const std::uint8_t* v, std::uint8_t* out0,
                                   std::uint8_t* out1, int x) {
    const Terms t = ChromaTerms(u + x / 2, v + x / 2);
    Convert32(y0 + x, t, out0 + 3 * x);
    if (y1) {
        Convert32(y1 + x, t, out1 + 3 * x);
    }
}

}  // namespace

TAVI_AVX2 void FastRowsAvx2(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                            const std::uint8_t* v, std::uint8_t* out0, std::uint8_t* out1,
                            int width) {
    constexpr int kStep = 32;
    if (!u || width < kStep) {
        // Narrow rows are left to the 16-pixel kernel (and its portable tail).
        FastRowsSsse3(y0, y1, u, v, out0, out1, width);
        return;
    }
    // As in the 16-pixel kernel: the last block is moved back to end at the even width.
    const int even = width & ~1;
    int x = 0;
    for (; x + kStep <= even; x += kStep) {
        ConvertBlock(y0, y1, u, v, out0, out1, x);
    }
    if (x < even) {
        ConvertBlock(y0, y1, u, v, out0, out1, even - kStep);
    }
    if (even < width) {
        FastPixelsScalar(y0, y1, u, v, out0, out1, even, width);
    }
}

}  // namespace tavi

#endif
