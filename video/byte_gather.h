#pragma once
// `ByteGather`: picks bytes out of a row by a fixed list of columns, out[i] = row[columns[i]],
// for the same columns row after row (the horizontal step of a nearest-pixel scale).
//
// Planning once per list lets processors with SSSE3 pick 16 bytes at a time with byte
// shuffles over the few 16-byte windows of the row those 16 columns fall in, in place of
// one load per byte. Every form gives the same bytes and never reads outside the row.

#include <cstdint>
#include <vector>

namespace tavi {

class ByteGather {
public:
    // Plans for `count` columns, each in [0, rowWidth). Close columns (as a scale's are)
    // are picked 16 at a time.
    void Plan(const int* columns, int count, int rowWidth);

    // out[i] = row[columns[i]] for the planned columns; `row` holds rowWidth bytes.
    void Gather(const std::uint8_t* row, std::uint8_t* out) const;

private:
    // More windows than this per 16 columns (columns further apart than 8 on average)
    // and the shuffles cost more than they save: such lists are gathered byte by byte.
    static constexpr int kMaxWindows = 8;

    std::vector<int> columns_;
    int shuffledCount_ = 0;          // leading columns gathered 16 at a time (a multiple of 16)
    int windows_ = 0;                // windows per 16 columns
    std::vector<int> windowStarts_;  // windows_ per block: first column of each window
    std::vector<std::uint8_t> shuffles_;  // 16 per window: index in it, or 0x80 for none
};

}  // namespace tavi
