#include "video/rgb32_scaler.h"

#include <algorithm>
#include <cstddef>

#include "video/yuv420_layout.h"
#include "video/yuv_to_bgr_fast_rows.h"
#include "video/yuv_to_bgr_table.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace tavi {
namespace {

constexpr std::uint8_t kGrey = 128;  // chroma of a picture without any

inline std::uint8_t Clamp255(std::int32_t value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

inline void Store(std::uint8_t* out, std::int32_t b, std::int32_t g, std::int32_t r) {
    out[0] = Clamp255(b);
    out[1] = Clamp255(g);
    out[2] = Clamp255(r);
    out[3] = 255;
}

void FastPixels(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v,
                std::uint8_t* out, int from, int count) {
    for (int x = from; x < count; ++x) {
        const std::int32_t luma = FastLuma(y[x]);
        const FastChromaTerms c = FastChroma(u[x], v[x]);
        Store(out + 4 * x, luma + c.b, luma + c.g, luma + c.r);
    }
}

void TablePixels(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v,
                 std::uint8_t* out, int count) {
    const YuvTables& t = ConversionTables();
    for (int x = 0; x < count; ++x) {
        const std::int32_t luma = y[x];
        Store(out + 4 * x, luma + t.cbB[u[x]], luma + ((t.cbG[u[x]] + t.crG[v[x]]) >> 16),
              luma + t.crR[v[x]]);
    }
}

#if defined(__x86_64__)
// 8 * (sample - 128) of 8 samples in 16-bit lanes.
inline __m128i Offset8(const std::uint8_t* samples) {
    const __m128i wide = _mm_unpacklo_epi8(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples)), _mm_setzero_si128());
    return _mm_slli_epi16(_mm_sub_epi16(wide, _mm_set1_epi16(128)), 3);
}

// Stores 4 output pixels. Where the row allows (the painter's images are aligned) they go
// around the cache: the painting thread reads them next, on another core, and the
// processor need not fetch each line of the image before writing it. Convert ends with a
// fence, so that they are visible before the picture is handed over.
inline void StorePixels(__m128i* dst, __m128i pixels) {
    if ((reinterpret_cast<std::uintptr_t>(dst) & 15) == 0) {
        _mm_stream_si128(dst, pixels);
    } else {
        _mm_storeu_si128(dst, pixels);
    }
}

// The fast form, 8 pixels per step, each with its own chroma (x86-64 always has SSE2).
void FastPixelsSse2(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v,
                    std::uint8_t* out, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi8(static_cast<char>(0xFF));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m128i luma = _mm_subs_epu8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + x)),
                                           _mm_set1_epi8(16));
        const __m128i yl =
            _mm_mulhi_epi16(_mm_slli_epi16(_mm_unpacklo_epi8(luma, zero), 3), _mm_set1_epi16(9576));
        const __m128i du = Offset8(u + x);
        const __m128i dv = Offset8(v + x);
        const __m128i r = _mm_adds_epi16(yl, _mm_mulhi_epi16(dv, _mm_set1_epi16(13123)));
        const __m128i g =
            _mm_adds_epi16(yl, _mm_adds_epi16(_mm_mulhi_epi16(du, _mm_set1_epi16(-3218)),
                                              _mm_mulhi_epi16(dv, _mm_set1_epi16(-6686))));
        const __m128i b = _mm_adds_epi16(yl, _mm_mulhi_epi16(du, _mm_set1_epi16(16591)));
        const __m128i b8 = _mm_packus_epi16(b, zero);
        const __m128i g8 = _mm_packus_epi16(g, zero);
        const __m128i r8 = _mm_packus_epi16(r, zero);
        const __m128i bg = _mm_unpacklo_epi8(b8, g8);
        const __m128i ra = _mm_unpacklo_epi8(r8, opaque);
        auto* dst = reinterpret_cast<__m128i*>(out + 4 * x);
        StorePixels(dst, _mm_unpacklo_epi16(bg, ra));
        StorePixels(dst + 1, _mm_unpackhi_epi16(bg, ra));
    }
    FastPixels(y, u, v, out, x, count);
}
#endif

void ConvertRow(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v,
                std::uint8_t* out, int count, BgrForm form) {
    if (form == BgrForm::kTable) {
        TablePixels(y, u, v, out, count);
        return;
    }
#if defined(__x86_64__)
    FastPixelsSse2(y, u, v, out, count);
#else
    FastPixels(y, u, v, out, 0, count);
#endif
}

// Asks for the bytes of a row between two columns ahead of their use: every row of a scale
// starts a new stretch of memory the processor cannot guess.
inline void PrefetchRow(const std::uint8_t* row, int first, int last) {
#if defined(__x86_64__)
    constexpr int kLine = 64;
    for (int x = first; x <= last; x += kLine) {
        _mm_prefetch(reinterpret_cast<const char*>(row + x), _MM_HINT_T0);
    }
#else
    (void)row, (void)first, (void)last;
#endif
}

// Source position nearest to the centre of output position i of n over `span` sources.
inline int Nearest(int i, int n, int span) {
    return int((std::int64_t(2 * i + 1) * span) / (std::int64_t(2) * n));
}

}  // namespace

bool Rgb32Scaler::Convert(const YuvPlanes& planes, int width, int height, const PixelRect& source,
                          std::uint8_t* out, int outStride, int outWidth, int outHeight,
                          BgrForm form) {
    if (planes.y == nullptr || out == nullptr || width <= 0 || height <= 0 || outWidth <= 0 ||
        outHeight <= 0 || std::int64_t(outStride) < 4 * std::int64_t(outWidth) ||
        source.width <= 0 || source.height <= 0 || source.x < 0 || source.y < 0 ||
        source.x + source.width > width || source.y + source.height > height) {
        return false;
    }
    const bool chroma = HasChroma(width, height) && planes.u != nullptr && planes.v != nullptr;
    const std::size_t n = std::size_t(outWidth);
    columns_.resize(n);
    chromaColumns_.resize(n);
    luma_.resize(n);
    cb_.resize(n);
    cr_.resize(n);
    for (int x = 0; x < outWidth; ++x) {
        columns_[x] = source.x + Nearest(x, outWidth, source.width);
        chromaColumns_[x] = chroma ? ChromaColumn(columns_[x], width) : 0;
    }
    lumaGather_.Plan(columns_.data(), outWidth, width);
    if (chroma) chromaGather_.Plan(chromaColumns_.data(), outWidth, ChromaWidth(width));
    if (!chroma) {
        std::fill(cb_.begin(), cb_.end(), kGrey);
        std::fill(cr_.begin(), cr_.end(), kGrey);
    }
    const std::ptrdiff_t chromaStride = ChromaWidth(width);
    std::uint8_t* luma = luma_.data();
    std::uint8_t* cb = cb_.data();
    std::uint8_t* cr = cr_.data();
    int lastRow = -1;
    int lastChromaRow = -1;  // the chroma row cb and cr hold
    for (int r = 0; r < outHeight; ++r) {
        std::uint8_t* dst = out + std::ptrdiff_t(r) * outStride;
        const int row = source.y + Nearest(r, outHeight, source.height);
        if (row == lastRow) {
            // Enlarged pictures repeat rows: copy the one just converted.
            std::copy_n(dst - outStride, 4 * n, dst);
            continue;
        }
        lastRow = row;
        if (r + 1 < outHeight) {
            // The next row's source, while this one is converted.
            const int next = source.y + Nearest(r + 1, outHeight, source.height);
            PrefetchRow(planes.y + std::ptrdiff_t(next) * width, columns_.front(), columns_.back());
            if (chroma && ChromaRow(next, height) != lastChromaRow) {
                const std::ptrdiff_t offset =
                    std::ptrdiff_t(ChromaRow(next, height)) * chromaStride;
                PrefetchRow(planes.u + offset, chromaColumns_.front(), chromaColumns_.back());
                PrefetchRow(planes.v + offset, chromaColumns_.front(), chromaColumns_.back());
            }
        }
        const std::uint8_t* lumaRow = planes.y + std::ptrdiff_t(row) * width;
        lumaGather_.Gather(lumaRow, luma);
        if (chroma && ChromaRow(row, height) != lastChromaRow) {
            lastChromaRow = ChromaRow(row, height);
            const std::ptrdiff_t offset = std::ptrdiff_t(lastChromaRow) * chromaStride;
            chromaGather_.Gather(planes.u + offset, cb);
            chromaGather_.Gather(planes.v + offset, cr);
        }
        ConvertRow(luma, cb, cr, dst, outWidth, form);
    }
#if defined(__x86_64__)
    _mm_sfence();
#endif
    return true;
}

}  // namespace tavi
