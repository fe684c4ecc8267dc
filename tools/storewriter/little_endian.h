#pragma once
// Little-endian stores into byte buffers, the counterpart of the Load* helpers of
// store/store_format.h. Every field of a store file is written through these so the
// byte order never depends on the host.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavi {

inline void StoreU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
inline void StoreI16(std::uint8_t* p, std::int16_t v) { StoreU16(p, std::uint16_t(v)); }
inline void StoreU32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}
inline void StoreI32(std::uint8_t* p, std::int32_t v) { StoreU32(p, std::uint32_t(v)); }

// Writes text into a fixed field of fieldSize bytes, cut so that at least one NUL
// terminates it inside the field; the rest of the field is zero.
inline void StoreText(std::uint8_t* p, std::size_t fieldSize, std::string_view text) {
    for (std::size_t i = 0; i < fieldSize; ++i)
        p[i] = i + 1 < fieldSize && i < text.size() ? std::uint8_t(text[i]) : 0;
}

}  // namespace tavi
