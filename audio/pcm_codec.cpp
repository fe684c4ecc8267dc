#include "audio/pcm_codec.h"

#include <array>
#include <cstring>

namespace tavi {
namespace {

// G.711 mu-law: codes are stored complemented; after complementing, bit 7 is the sign
// (set = negative), bits 4-6 the segment and bits 0-3 the step within the segment. The
// 14-bit magnitude is ((step << 3) + bias) << segment, less the bias; shifted into 16
// bits that is the form below.
constexpr std::int16_t ExpandCode(std::uint8_t code) {
    constexpr int kBias = 0x84;
    const int complemented = static_cast<std::uint8_t>(~code);
    const int segment = (complemented >> 4) & 0x07;
    const int magnitude = (((complemented & 0x0F) << 3) + kBias) << segment;
    return static_cast<std::int16_t>((complemented & 0x80) ? kBias - magnitude : magnitude - kBias);
}

constexpr std::array<std::int16_t, 256> MakeTable() {
    std::array<std::int16_t, 256> table{};
    for (int code = 0; code < 256; ++code) {
        table[code] = ExpandCode(static_cast<std::uint8_t>(code));
    }
    return table;
}

constexpr std::array<std::int16_t, 256> kExpansion = MakeTable();

}  // namespace

bool CPCMCodec::Open() {
    open_ = true;
    return true;
}

std::int16_t CPCMCodec::Expand(std::uint8_t code) { return kExpansion[code]; }

std::size_t CPCMCodec::Decode(const std::uint8_t* source, std::uint8_t* dest, std::size_t n,
                              std::size_t destCapacity) const {
    if (!open_ || source == nullptr || dest == nullptr || n > destCapacity / 2) {
        return 0;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // memcpy: the caller's byte buffer need not be aligned for 16-bit samples.
        std::memcpy(dest + 2 * i, &kExpansion[source[i]], 2);
    }
    return 2 * n;
}

}  // namespace tavi
