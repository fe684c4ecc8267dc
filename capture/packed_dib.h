#pragma once
// A packed device-independent bitmap in memory: the 40-byte information header, the
// colour table (blue, green, red, reserved per entry) and the pixel rows, bottom row
// first, each row padded to a multiple of four bytes. This is the form a captured
// picture takes on its way to the JPEG writer; it is never written to disk.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavi {

class PackedDib {
public:
    static constexpr int kHeaderSize = 40;

    // Colour-table entries that go with a depth: 2, 16 or 256 for 1, 4 and 8 bits per
    // pixel, none otherwise.
    static int ColourTableEntries(int bitCount);
    // Bytes of one stored row: bitCount x width bits rounded up to whole 32-bit words.
    static std::size_t RowStride(int bitCount, int width);

    // A zeroed bitmap of that size and depth with its header filled in; empty when the
    // size is not positive or the block would not fit in memory sizes the header holds.
    static std::optional<PackedDib> Create(int width, int height, int bitCount);
    // A block of unknown origin; DibToRgbRows checks it before reading.
    static PackedDib FromBlock(std::vector<std::uint8_t> block);

    int Width() const;
    int Height() const;
    int BitCount() const;
    std::uint32_t ImageSize() const;

    // Where the pixels start: after the header and the colour table of the depth.
    std::size_t PixelOffset() const;
    // Whether the block holds the header, the colour table and every row it promises.
    bool Complete() const;

    // Colour-table entry `index` as red, green, blue.
    void SetColour(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // The `r`-th stored row (0 is the bottom row of the picture).
    std::uint8_t* StoredRow(int r);
    const std::uint8_t* StoredRow(int r) const;

    const std::vector<std::uint8_t>& Block() const { return block_; }

private:
    explicit PackedDib(std::vector<std::uint8_t> block) : block_(std::move(block)) {}

    std::uint32_t Field32(std::size_t offset) const;
    std::uint16_t Field16(std::size_t offset) const;

    std::vector<std::uint8_t> block_;
};

}  // namespace tavi
