#pragma once
// The vector row kernel of the fast BGR form, written once over the vector width. Internal
// to the conversions.
//
// `Lanes` supplies the vector type and the few operations whose instructions differ with
// the width (see yuv_to_bgr_fast_ssse3.cpp and yuv_to_bgr_fast_avx2.cpp):
//   Vec, kPixels                      the vector and the pixels of one row it converts
//   LoadLuma(p)                       kPixels luma bytes
//   WidenChroma(p)                    kPixels / 2 chroma bytes as 16-bit lanes, in order
//   Set8, Set16, SubSatU8, Sub16, ShiftLeft3, MulHigh16, AddSat16, PackUnsigned16,
//   LowBytes16, HighBytes16, LowPairs, HighPairs, Shuffle8, Or, InterleaveMask(mask)
//   Store3(out, v0, v1, v2)           48 or 96 interleaved bytes in picture order
//   Narrow(...)                       the kernel for rows narrower than kPixels
//
// Each instruction set's file includes this header inside a region that compiles every
// function for that instruction set, after every header this one needs, so that nothing
// shared with other files is compiled for an instruction set the processor may lack.
//
// With a 256-bit vector the unpacks work within each 128-bit half: the "low" vectors hold
// pixels 0..7 and 16..23 of a block and the "high" ones 8..15 and 24..31. The chroma terms
// are widened in order and doubled with the same unpacks, which lines them up with exactly
// those pixels; packing low with high restores the pixel order in each half, and Store3
// puts the halves in place.

#include <cstdint>

#include "video/yuv_to_bgr_fast_rows.h"

namespace tavi::fast_vector {

template <typename Lanes>
struct ChromaTerms {
    using Vec = typename Lanes::Vec;
    Vec rLow, rHigh, gLow, gHigh, bLow, bHigh;
};

// 8 * (sample - 128) of kPixels / 2 chroma samples, in 16-bit lanes.
template <typename Lanes>
inline typename Lanes::Vec ChromaOffset(const std::uint8_t* samples) {
    return Lanes::ShiftLeft3(Lanes::Sub16(Lanes::WidenChroma(samples), Lanes::Set16(128)));
}

// Terms of kPixels / 2 chroma samples, each repeated for the two pixels that share it.
template <typename Lanes>
inline ChromaTerms<Lanes> TermsOf(const std::uint8_t* u, const std::uint8_t* v) {
    const auto du = ChromaOffset<Lanes>(u);
    const auto dv = ChromaOffset<Lanes>(v);
    const auto r = Lanes::MulHigh16(dv, Lanes::Set16(13123));
    const auto g = Lanes::AddSat16(Lanes::MulHigh16(du, Lanes::Set16(-3218)),
                                   Lanes::MulHigh16(dv, Lanes::Set16(-6686)));
    const auto b = Lanes::MulHigh16(du, Lanes::Set16(16591));
    return {Lanes::LowPairs(r),  Lanes::HighPairs(r), Lanes::LowPairs(g),
            Lanes::HighPairs(g), Lanes::LowPairs(b),  Lanes::HighPairs(b)};
}

// Output vector k of the interleaved blue, green and red bytes.
template <typename Lanes>
inline typename Lanes::Vec Interleave(int k, typename Lanes::Vec b, typename Lanes::Vec g,
                                      typename Lanes::Vec r) {
    const auto& mask = kBgrInterleave.mask[k];
    const auto fromB = Lanes::Shuffle8(b, Lanes::InterleaveMask(mask[0]));
    const auto fromG = Lanes::Shuffle8(g, Lanes::InterleaveMask(mask[1]));
    const auto fromR = Lanes::Shuffle8(r, Lanes::InterleaveMask(mask[2]));
    return Lanes::Or(Lanes::Or(fromB, fromG), fromR);
}

// kPixels pixels of one row: kPixels luma bytes in, 3 * kPixels BGR bytes out.
template <typename Lanes>
inline void ConvertPixels(const std::uint8_t* luma, const ChromaTerms<Lanes>& t,
                          std::uint8_t* out) {
    const auto scale = Lanes::Set16(9576);
    // Y - 16 with unsigned saturation: luma below black counts as black.
    const auto y = Lanes::SubSatU8(Lanes::LoadLuma(luma), Lanes::Set8(16));
    const auto yLow = Lanes::MulHigh16(Lanes::ShiftLeft3(Lanes::LowBytes16(y)), scale);
    const auto yHigh = Lanes::MulHigh16(Lanes::ShiftLeft3(Lanes::HighBytes16(y)), scale);
    const auto r =
        Lanes::PackUnsigned16(Lanes::AddSat16(yLow, t.rLow), Lanes::AddSat16(yHigh, t.rHigh));
    const auto g =
        Lanes::PackUnsigned16(Lanes::AddSat16(yLow, t.gLow), Lanes::AddSat16(yHigh, t.gHigh));
    const auto b =
        Lanes::PackUnsigned16(Lanes::AddSat16(yLow, t.bLow), Lanes::AddSat16(yHigh, t.bHigh));
    Lanes::Store3(out, Interleave<Lanes>(0, b, g, r), Interleave<Lanes>(1, b, g, r),
                  Interleave<Lanes>(2, b, g, r));
}

template <typename Lanes>
inline void ConvertBlock(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                         const std::uint8_t* v, std::uint8_t* out0, std::uint8_t* out1, int x) {
    const ChromaTerms<Lanes> t = TermsOf<Lanes>(u + x / 2, v + x / 2);
    ConvertPixels<Lanes>(y0 + x, t, out0 + 3 * x);
    if (y1) {
        ConvertPixels<Lanes>(y1 + x, t, out1 + 3 * x);
    }
}

// A row kernel as yuv_to_bgr_fast_rows.h describes.
template <typename Lanes>
void ConvertRows(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                 const std::uint8_t* v, std::uint8_t* out0, std::uint8_t* out1, int width) {
    constexpr int kStep = Lanes::kPixels;
    if (!u || width < kStep) {
        Lanes::Narrow(y0, y1, u, v, out0, out1, width);
        return;
    }
    // Whole blocks cover the even part of the row; a last block that would run past it is
    // moved back to end there, converting a few pixels twice to the same bytes.
    const int even = width & ~1;
    int x = 0;
    for (; x + kStep <= even; x += kStep) {
        ConvertBlock<Lanes>(y0, y1, u, v, out0, out1, x);
    }
    if (x < even) {
        ConvertBlock<Lanes>(y0, y1, u, v, out0, out1, even - kStep);
    }
    if (even < width) {
        FastPixelsScalar(y0, y1, u, v, out0, out1, even, width);
    }
}

}  // namespace tavi::fast_vector
