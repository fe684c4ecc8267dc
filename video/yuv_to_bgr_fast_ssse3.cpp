// The fast BGR form with 128-bit vectors: 16 pixels per step in 16-bit lanes.
#if defined(__x86_64__)

#include <immintrin.h>

#include "video/yuv_to_bgr_fast_rows.h"

#define TAVI_SSSE3 __attribute__((target("ssse3")))

namespace tavi {
namespace {

struct Terms {
    __m128i rLo, rHi, gLo, gHi, bLo, bHi;  // chroma terms of pixels 0..7 and 8..15
};

TAVI_SSSE3 inline __m128i Load(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

// 8 * (sample - 128) of 8 chroma samples, in 16-bit lanes.
TAVI_SSSE3 inline __m128i Offset(const std::uint8_t* samples) {
    const __m128i wide = _mm_unpacklo_epi8(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples)), _mm_setzero_si128());
    return _mm_slli_epi16(_mm_sub_epi16(wide, _mm_set1_epi16(128)), 3);
}

// Terms of 8 chroma samples, each repeated for the two pixels that share it.
TAVI_SSSE3 inline Terms ChromaTerms(const std::uint8_t* u, const std::uint8_t* v) {
    const __m128i du = Offset(u);
    const __m128i dv = Offset(v);
    const __m128i r = _mm_mulhi_epi16(dv, _mm_set1_epi16(13123));
    const __m128i g = _mm_adds_epi16(_mm_mulhi_epi16(du, _mm_set1_epi16(-3218)),
                                     _mm_mulhi_epi16(dv, _mm_set1_epi16(-6686)));
    const __m128i b = _mm_mulhi_epi16(du, _mm_set1_epi16(16591));
    return {_mm_unpacklo_epi16(r, r), _mm_unpackhi_epi16(r, r), _mm_unpacklo_epi16(g, g),
            _mm_unpackhi_epi16(g, g), _mm_unpacklo_epi16(b, b), _mm_unpackhi_epi16(b, b)};
}

TAVI_SSSE3 inline __m128i Interleave(int k, __m128i b, __m128i g, __m128i r) {
    const auto& m = kBgrInterleave.mask[k];
    const __m128i fromB = _mm_shuffle_epi8(b, Load(m[0]));
    const __m128i fromG = _mm_shuffle_epi8(g, Load(m[1]));
    const __m128i fromR = _mm_shuffle_epi8(r, Load(m[2]));
    return _mm_or_si128(_mm_or_si128(fromB, fromG), fromR);
}

// 16 pixels of one row: 16 luma bytes in, 48 BGR bytes out.
TAVI_SSSE3 inline void Convert16(const std::uint8_t* luma, const Terms& t, std::uint8_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i scale = _mm_set1_epi16(9576);
    // Y - 16 with unsigned saturation: luma below black counts as black.
    const __m128i y = _mm_subs_epu8(Load(luma), _mm_set1_epi8(16));
    const __m128i yLo = _mm_mulhi_epi16(_mm_slli_epi16(_mm_unpacklo_epi8(y, zero), 3), scale);
    const __m128i yHi = _mm_mulhi_epi16(_mm_slli_epi16(_mm_unpackhi_epi8(y, zero), 3), scale);
    const __m128i r = _mm_packus_epi16(_mm_adds_epi16(yLo, t.rLo), _mm_adds_epi16(yHi, t.rHi));
    const __m128i g = _mm_packus_epi16(_mm_adds_epi16(yLo, t.gLo), _mm_adds_epi16(yHi, t.gHi));
    const __m128i b = _mm_packus_epi16(_mm_adds_epi16(yLo, t.bLo), _mm_adds_epi16(yHi, t.bHi));
    auto* dst = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(dst, Interleave(0, b, g, r));
    _mm_storeu_si128(dst + 1, Interleave(1, b, g, r));
    _mm_storeu_si128(dst + 2, Interleave(2, b, g, r));
}

TAVI_SSSE3 inline void ConvertBlock(const std::uint8_t* y0, const std::uint8_t* y1,
                                    const std::uint8_t* u, const std::uint8_t* v,
                                    std::uint8_t* out0, std::uint8_t* out1, int x) {
    const Terms t = ChromaTerms(u + x / 2, v + x / 2);
    Convert16(y0 + x, t, out0 + 3 * x);
    if (y1) {
        Convert16(y1 + x, t, out1 + 3 * x);
    }
}

}  // namespace

TAVI_SSSE3 void FastRowsSsse3(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                              const std::uint8_t* v, std::uint8_t* out0, std::uint8_t* out1,
                              int width) {
    constexpr int kStep = 16;
    if (!u || width < kStep) {
        FastPixelsScalar(y0, y1, u, v, out0, out1, 0, width);
        return;
    }
    // Whole blocks cover the even part of the row; a last block that would run past it is
    // moved back to end there, converting a few pixels twice to the same bytes.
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
