/*
 * Builds and reads a bitmap held as one contiguous byte block. Create writes the header fields
 * into a zeroed block, and the accessors decode them again from the same bytes on every call, so
 * the block is the only state. Where the pixels start and how long a row is both follow from the
 * stored depth and width. FromBlock takes its bytes unchecked, so Complete must hold before
 * StoredRow is used on such a block.
 */
#include "capture/packed_dib.h"

#include <limits>

namespace tavi {

namespace {

// Low byte first, whatever the byte order of the host. The caller must have sized the block, as
// nothing is checked here.
void Put32(std::vector<std::uint8_t>& b, std::size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[offset + i] = std::uint8_t(v >> (8 * i));
}

void Put16(std::vector<std::uint8_t>& b, std::size_t offset, std::uint16_t v) {
    b[offset] = std::uint8_t(v);
    b[offset + 1] = std::uint8_t(v >> 8);
}

}  // namespace

int PackedDib::ColourTableEntries(int bitCount) {
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

std::size_t PackedDib::RowStride(int bitCount, int width) {
    if (bitCount <= 0 || width <= 0) return 0;
    // At 24 bits and a width of 5, 120 + 31 = 151 bits give 4 whole words, so 16 bytes: 15 of
    // pixels and 1 of padding.
    return ((std::size_t(bitCount) * std::size_t(width) + 31) / 32) * 4;
}

std::optional<PackedDib> PackedDib::Create(int width, int height, int bitCount) {
    if (width <= 0 || height <= 0 || bitCount <= 0 || bitCount > 32) return std::nullopt;
    const std::size_t stride = RowStride(bitCount, width);
    // The header's image size is 32 bits wide.
    if (stride > std::numeric_limits<std::uint32_t>::max() / std::size_t(height)) {
        return std::nullopt;
    }
    const std::size_t imageSize = stride * std::size_t(height);
    const std::size_t tableSize = 4 * std::size_t(ColourTableEntries(bitCount));
    std::vector<std::uint8_t> block(kHeaderSize + tableSize + imageSize, 0);
    Put32(block, 0, kHeaderSize);
    Put32(block, 4, std::uint32_t(width));
    Put32(block, 8, std::uint32_t(height));  // positive: rows stored bottom-up
    Put16(block, 12, 1);
    Put16(block, 14, std::uint16_t(bitCount));
    Put32(block, 16, 0);  // uncompressed RGB
    Put32(block, 20, std::uint32_t(imageSize));
    return PackedDib(std::move(block));
}

PackedDib PackedDib::FromBlock(std::vector<std::uint8_t> block) {
    return PackedDib(std::move(block));
}

std::uint32_t PackedDib::Field32(std::size_t offset) const {
    // A field beyond the end reads as 0, so a block cut off inside its header yields zeros instead
    // of a read out of bounds.
    if (block_.size() < offset + 4) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(block_[offset + i]) << (8 * i);
    return v;
}

std::uint16_t PackedDib::Field16(std::size_t offset) const {
    if (block_.size() < offset + 2) return 0;
    return std::uint16_t(block_[offset] | (block_[offset + 1] << 8));
}

int PackedDib::Width() const { return std::int32_t(Field32(4)); }
// A stored value with the top bit set comes out negative, and Complete then refuses the block.
int PackedDib::Height() const { return std::int32_t(Field32(8)); }
int PackedDib::BitCount() const { return Field16(14); }
std::uint32_t PackedDib::ImageSize() const { return Field32(20); }

std::size_t PackedDib::PixelOffset() const {
    return kHeaderSize + 4 * std::size_t(ColourTableEntries(BitCount()));
}

bool PackedDib::Complete() const {
    // Must come first: on a shorter block the subtraction below would wrap around, and a height of
    // 0 would be a divisor.
    if (block_.size() < PixelOffset() || Width() <= 0 || Height() <= 0) return false;
    const std::size_t stride = RowStride(BitCount(), Width());
    // stride x height <= the bytes after the colour table, without overflowing.
    const std::size_t available = block_.size() - PixelOffset();
    // A depth of 0 gives a stride of 0, which would otherwise pass for every height.
    return stride != 0 && stride <= available / std::size_t(Height());
}

void PackedDib::SetColour(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // Depths without a colour table have 0 entries, so for them every index is ignored.
    if (index < 0 || index >= ColourTableEntries(BitCount())) return;
    std::uint8_t* entry = block_.data() + kHeaderSize + 4 * std::size_t(index);
    entry[0] = blue;
    entry[1] = green;
    entry[2] = red;
    entry[3] = 0;
}

// The row number is not checked; it must lie between 0 and Height() - 1.
std::uint8_t* PackedDib::StoredRow(int r) {
    return block_.data() + PixelOffset() + RowStride(BitCount(), Width()) * std::size_t(r);
}

const std::uint8_t* PackedDib::StoredRow(int r) const {
    return block_.data() + PixelOffset() + RowStride(BitCount(), Width()) * std::size_t(r);
}

}  // namespace tavi
