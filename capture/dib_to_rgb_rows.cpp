#include "capture/dib_to_rgb_rows.h"

namespace tavi {

namespace {

constexpr const char* kInvalidInput = "Invalid input data";

// A 5-bit channel of a 16-bit pixel widened to 8 bits: the ends stay at the ends.
std::uint8_t Widen5(unsigned v) {
    if (v == 0) return 0;
    if (v == 31) return 255;
    return std::uint8_t(8 * v + 8);
}

void PutEntry(const std::uint8_t* table, unsigned index, std::uint8_t* out) {
    const std::uint8_t* entry = table + 4 * std::size_t(index);
    out[0] = entry[2];
    out[1] = entry[1];
    out[2] = entry[0];
}

void ConvertRow(const std::uint8_t* in, const std::uint8_t* table, int bitCount, int width,
                std::uint8_t* out) {
    for (int x = 0; x < width; ++x, out += 3) {
        switch (bitCount) {
        case 1: PutEntry(table, (in[x / 8] >> (7 - x % 8)) & 1u, out); break;
        // Two pixels a byte, the left one in the high half.
        case 4: PutEntry(table, (in[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0Fu, out); break;
        case 8: PutEntry(table, in[x], out); break;
        case 16: {
            const unsigned word = in[2 * x] | (unsigned(in[2 * x + 1]) << 8);
            out[0] = Widen5((word >> 10) & 31u);
            out[1] = Widen5((word >> 5) & 31u);
            out[2] = Widen5(word & 31u);
            break;
        }
        case 24:
        case 32: {
            const std::uint8_t* p = in + std::size_t(x) * (bitCount / 8);
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
            break;
        }
        }
    }
}

}  // namespace

bool DibToRgbRows(const PackedDib* dib, int rowLength, std::uint8_t** rows, std::string& error) {
    if (dib == nullptr || rows == nullptr || rowLength <= 0) {
        error = kInvalidInput;
        return false;
    }
    const int bitCount = dib->BitCount();
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: error = "Invalid bitmap bit count"; return false;
    }
    const int width = dib->Width();
    const int height = dib->Height();
    // Rows must take a whole picture row, and the block must hold every row it claims.
    if (!dib->Complete() || std::int64_t(rowLength) < 3 * std::int64_t(width)) {
        error = kInvalidInput;
        return false;
    }
    const std::uint8_t* table = dib->Block().data() + PackedDib::kHeaderSize;
    for (int i = 0; i < height; ++i) {
        ConvertRow(dib->StoredRow(height - 1 - i), table, bitCount, width, rows[i]);
    }
    return true;
}

}  // namespace tavi
