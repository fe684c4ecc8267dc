/*
 * Picks the bytes at a planned list of columns out of one row after another. Plan turns each full
 * group of 16 columns into window starts and shuffle indices; Gather replays these on a row, then
 * loads the remaining columns one by one. Plan has to run first, and again for a new list or row
 * width, since the window starts depend on both.
 */
#include "video/byte_gather.h"

#include <algorithm>
#include <cstddef>

#include "video/cpu_features.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define TAVI_SSSE3 __attribute__((target("ssse3")))
#endif

namespace tavi {
namespace {

constexpr int kBlock = 16;
constexpr std::uint8_t kNone = 0x80;  // a shuffle index that gives a zero byte

#if defined(__x86_64__)
// Every window yields its picked bytes in their final output positions and zeros elsewhere, so OR
// joins the windows into one block. The two input pointers simply advance, which relies on Plan
// storing its data block by block, window by window.
TAVI_SSSE3 void ShuffleBlocks(const std::uint8_t* row, std::uint8_t* out, int blocks, int windows,
                              const int* starts, const std::uint8_t* shuffles) {
    for (int b = 0; b < blocks; ++b) {
        __m128i bytes = _mm_setzero_si128();
        for (int w = 0; w < windows; ++w) {
            const __m128i window =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + *starts++));
            const __m128i pick = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shuffles));
            shuffles += kBlock;
            bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(window, pick));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + std::ptrdiff_t(b) * kBlock), bytes);
    }
}
#endif

}  // namespace

void ByteGather::Plan(const int* columns, int count, int rowWidth) {
    columns_.assign(columns, columns + std::max(count, 0));
    shuffledCount_ = 0;
    windows_ = 0;
    windowStarts_.clear();
    shuffles_.clear();
#if defined(__x86_64__)
    // Each early return leaves shuffledCount_ at 0, so Gather takes every column through its byte
    // loop.
    if (!CpuSupports(SimdLevel::kSsse3) || rowWidth < kBlock) return;
    const int blocks = count / kBlock;
    // Windows per block: enough for the widest block.
    int windows = 1;
    for (int b = 0; b < blocks; ++b) {
        const auto [low, high] =
            std::minmax_element(columns + b * kBlock, columns + (b + 1) * kBlock);
        // Columns spanning 10 to 40 need (40 - 10 + 16) / 16 = 2 windows, 10 to 25 and 26 to 41.
        windows = std::max(windows, (*high - *low + kBlock) / kBlock);
    }
    if (blocks == 0 || windows > kMaxWindows) return;
    windowStarts_.resize(std::size_t(blocks) * windows);
    shuffles_.assign(std::size_t(blocks) * windows * kBlock, kNone);
    for (int b = 0; b < blocks; ++b) {
        const int* block = columns + b * kBlock;
        int* starts = windowStarts_.data() + std::size_t(b) * windows;
        std::uint8_t* shuffles = shuffles_.data() + std::size_t(b) * windows * kBlock;
        // Consecutive windows from the block's smallest column; those that would pass the
        // end of the row are moved back to end with it (they overlap the one before).
        const int low = *std::min_element(block, block + kBlock);
        // With rowWidth 40, low 20 and two windows the starts are 20 and 24 rather than 36, and
        // column 39 gets index 15 in the second.
        for (int w = 0; w < windows; ++w) starts[w] = std::min(low + w * kBlock, rowWidth - kBlock);
        for (int i = 0; i < kBlock; ++i) {
            for (int w = 0; w < windows; ++w) {
                if (block[i] >= starts[w] && block[i] < starts[w] + kBlock) {
                    shuffles[w * kBlock + i] = std::uint8_t(block[i] - starts[w]);
                    break;
                }
            }
        }
    }
    windows_ = windows;
    shuffledCount_ = blocks * kBlock;
#else
    (void)rowWidth;
#endif
}

void ByteGather::Gather(const std::uint8_t* row, std::uint8_t* out) const {
#if defined(__x86_64__)
    if (shuffledCount_ > 0) {
        ShuffleBlocks(row, out, shuffledCount_ / kBlock, windows_, windowStarts_.data(),
                      shuffles_.data());
    }
#endif
    const int* columns = columns_.data();
    const int count = int(columns_.size());
    for (int i = shuffledCount_; i < count; ++i) out[i] = row[columns[i]];
}

}  // namespace tavi
