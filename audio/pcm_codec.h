#pragma once
// Expands G.711 mu-law audio payloads (8 bits per sample, 16 kHz mono) into 16-bit
// linear PCM in host byte order, one output sample per input byte.

#include <cstddef>
#include <cstdint>

namespace tavi {

class CPCMCodec {
public:
    CPCMCodec() = default;
    virtual ~CPCMCodec() = default;
    CPCMCodec(const CPCMCodec&) = delete;
    CPCMCodec& operator=(const CPCMCodec&) = delete;

    // Makes the decoder ready. The expansion needs no outside service, so this
    // succeeds; Decode() before Open() fails.
    bool Open();
    bool IsOpen() const { return open_; }

    // Expands n mu-law bytes from `source` into 2n bytes at `dest`. Returns the bytes
    // produced (2n), or 0 when the decoder is not open, a pointer is null, or 2n exceeds
    // `destCapacity`; nothing is written past `destCapacity` and nothing at all on
    // failure.
    std::size_t Decode(const std::uint8_t* source, std::uint8_t* dest, std::size_t n,
                       std::size_t destCapacity) const;

    // The 16-bit value of one mu-law code.
    static std::int16_t Expand(std::uint8_t code);

private:
    bool open_ = false;
};

}  // namespace tavi
