/*
 * Packs planar pictures row by row into interleaved luma and chroma bytes. For each row the vector
 * loop, where compiled in and allowed by the level, converts a leading run of pixels and returns
 * its length, and the scalar loop carries on from there to the end. Absent chroma travels as null
 * row pointers, which both loops check.
 */
#include "video/yuv_to_yuy2.h"

#include <cstddef>

#include "video/yuv420_layout.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavi {
namespace {

// Pixels [from, width) of one row; u and v are null for a picture without chroma.
void PackPixels(const std::uint8_t* luma, const std::uint8_t* u, const std::uint8_t* v, int from,
                int width, std::uint8_t* out) {
    constexpr std::uint8_t kNeutral = 128;
    // Each step writes one pixel pair, so `from` must be even or luma and chroma would fall out of
    // phase.
    for (int x = from; x < width; x += 2) {
        const int column = u ? ChromaColumn(x, width) : 0;
        std::uint8_t* group = out + 2 * x;
        group[0] = luma[x];
        group[1] = u ? u[column] : kNeutral;
        // With width 5 the last step, x = 4, writes just bytes 8 and 9, ending the row at exactly
        // 2 * 5 bytes.
        if (x + 1 < width) {
            group[2] = luma[x + 1];
            group[3] = v ? v[column] : kNeutral;
        }
    }
}

#if defined(__SSE2__)
// 16 pixels per step; the vector part stops at the last whole step of the even width.
int PackVector(const std::uint8_t* luma, const std::uint8_t* u, const std::uint8_t* v, int width,
               std::uint8_t* out) {
    if (!u) {
        return 0;
    }
    const int even = width & ~1;
    int x = 0;
    // Width 35 gives even = 34, so steps run at 0 and 16 and 32 is returned, leaving three pixels
    // to PackPixels. The bound also keeps the 8-byte chroma loads inside their rows.
    for (; x + 16 <= even; x += 16) {
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + x));
        const __m128i cb = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + x / 2));
        const __m128i cr = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + x / 2));
        // Cb0 Cr0 Cb1 Cr1 and so on; interleaving luma with this gives Y0 Cb0 Y1 Cr0, the low half
        // for pixels 0..7 and the high half for 8..15.
        const __m128i chroma = _mm_unpacklo_epi8(cb, cr);
        auto* dst = reinterpret_cast<__m128i*>(out + 2 * x);
        _mm_storeu_si128(dst, _mm_unpacklo_epi8(y, chroma));
        _mm_storeu_si128(dst + 1, _mm_unpackhi_epi8(y, chroma));
    }
    return x;
}
#endif

}  // namespace

void Yuv420ToYuy2(int width, int height, int chromaStride, const YuvPlanes& planes,
                  std::uint8_t* out) {
    Yuv420ToYuy2(BestSimdLevel(), width, height, chromaStride, planes, out);
}

void Yuv420ToYuy2(SimdLevel level, int width, int height, int chromaStride, const YuvPlanes& planes,
                  std::uint8_t* out) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const bool chroma = HasChroma(width, height);
    for (int row = 0; row < height; ++row) {
        // Widened before multiplying, so that offsets in large pictures do not overflow int.
        const std::uint8_t* luma = planes.y + static_cast<std::ptrdiff_t>(row) * width;
        const std::ptrdiff_t chromaOffset =
            chroma ? static_cast<std::ptrdiff_t>(ChromaRow(row, height)) * chromaStride : 0;
        const std::uint8_t* u = chroma ? planes.u + chromaOffset : nullptr;
        const std::uint8_t* v = chroma ? planes.v + chromaOffset : nullptr;
        std::uint8_t* rowOut = out + static_cast<std::ptrdiff_t>(row) * 2 * width;
        int done = 0;
#if defined(__SSE2__)
        if (level != SimdLevel::kScalar) {
            done = PackVector(luma, u, v, width, rowOut);
        }
#else
        (void)level;
#endif
        // Runs at every level: `done` is 0 when no vector step ran, and the whole row is packed
        // here.
        PackPixels(luma, u, v, done, width, rowOut);
    }
}

}  // namespace tavi
