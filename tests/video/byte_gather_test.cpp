// Picking bytes by a list of columns gives exactly row[columns[i]] for the lists scales
// make (down, up, zoomed, ending at the row's last byte, too sparse to shuffle, shorter
// than a block) and reads only the row: each row is a vector of its exact size, so an
// address sanitizer catches a window that reaches past either end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "video/byte_gather.h"

namespace tavi {
namespace {

struct GatherCase {
    const char* name;
    int rowWidth;
    int first;  // columns: first + (2i + 1) * span / (2 * count), as a scale picks them
    int span;
    int count;
};

std::vector<int> ScaleColumns(const GatherCase& c) {
    std::vector<int> columns(std::size_t(c.count));
    for (int i = 0; i < c.count; ++i) {
        columns[std::size_t(i)] =
            c.first + int(std::int64_t(2 * i + 1) * c.span / (std::int64_t(2) * c.count));
    }
    return columns;
}

void ExpectGathers(const std::vector<int>& columns, int rowWidth, const char* name) {
    std::mt19937 rng(rowWidth);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowWidth));
    for (auto& b : row) b = std::uint8_t(rng());
    ByteGather gather;
    gather.Plan(columns.data(), int(columns.size()), rowWidth);
    std::vector<std::uint8_t> out(columns.size() + 1, 0xEE);
    gather.Gather(row.data(), out.data());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        ASSERT_EQ(out[i], row[std::size_t(columns[i])]) << name << ": column " << i;
    }
    EXPECT_EQ(out.back(), 0xEE) << name << ": wrote past the output";
}

TEST(ByteGather, PicksTheColumnsOfEveryKindOfScale) {
    const GatherCase cases[] = {
        {"720p row to a large tile", 1280, 0, 1280, 512},
        {"720p row to a small tile", 1280, 0, 1280, 256},
        {"chroma row to a small tile", 640, 0, 640, 253},
        {"enlarged", 352, 0, 352, 1016},
        {"1:1", 704, 0, 704, 704},
        {"zoomed to the right edge", 1280, 811, 469, 700},
        {"zoomed in the middle", 704, 100, 312, 350},
        {"too sparse to shuffle", 1280, 0, 1280, 96},
        {"shorter than a block", 1280, 0, 1280, 15},
        {"row narrower than a window", 9, 0, 9, 40},
        {"row of one window", 16, 0, 16, 33},
    };
    for (const GatherCase& c : cases) ExpectGathers(ScaleColumns(c), c.rowWidth, c.name);
}

// Columns out of order within a block still come out right.
TEST(ByteGather, PicksColumnsInAnyOrder) {
    std::mt19937 rng(7);
    std::vector<int> columns(200);
    std::iota(columns.begin(), columns.end(), 300);
    std::shuffle(columns.begin(), columns.begin() + 64, rng);
    ExpectGathers(columns, 1000, "shuffled");
}

// A list planned again replaces the one before, whatever its length.
TEST(ByteGather, PlanningAgainReplacesTheList) {
    ByteGather gather;
    const std::vector<int> longList = ScaleColumns({"", 1280, 0, 1280, 512});
    gather.Plan(longList.data(), int(longList.size()), 1280);
    const std::vector<int> shortList = ScaleColumns({"", 100, 0, 100, 20});
    gather.Plan(shortList.data(), int(shortList.size()), 100);
    std::vector<std::uint8_t> row(100);
    std::iota(row.begin(), row.end(), std::uint8_t(0));
    std::vector<std::uint8_t> out(shortList.size() + 1, 0xEE);
    gather.Gather(row.data(), out.data());
    for (std::size_t i = 0; i < shortList.size(); ++i) EXPECT_EQ(out[i], shortList[i]);
    EXPECT_EQ(out.back(), 0xEE);
}

}  // namespace
}  // namespace tavi
