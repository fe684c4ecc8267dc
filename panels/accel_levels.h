#pragma once
// The acceleration panel's figures: each recorded value as a number and as a column
// of up to ten lit levels, one level per 20 recorded units, for positive values and,
// in a second colour, for negative ones. The numbers are shown as recorded; beside
// them the panel gives the peak of the last few blocks, in g when the recorder's unit
// is known (a setting), else in the recorder's own units.

#include <array>
#include <deque>
#include <string>

namespace tavi {

inline constexpr int kAccelUnitsPerLevel = 20;
inline constexpr int kAccelLevels = 10;

// 0 for 0 and below; 1 for 1 to 19, 2 for 20 to 39, ..., 10 for 180 and above.
int AccelLevels(int value);

// The levels of a negative value, counted like AccelLevels of its size: 0 for 0 and
// above; 1 for -1 to -19, ..., 10 for -180 and below.
int AccelNegativeLevels(int value);

// "%03d": 5 is "005", -5 is "-05", 1000 is "1000".
std::string AccelText(int value);

// A value for the peak line: in g with two decimals when `unitsPerG` is positive
// ("-1.79"), else the recorded number ("-179"); positive values carry a plus sign.
std::string AccelPeakText(int value, int unitsPerG);
// What the peak line's figures are in: "g", or "recorder units" when not known.
std::string AccelUnitName(int unitsPerG);

// The value of largest size of each axis over the last kAccelPeakBlocks blocks (one
// block per recorded second), with its sign; a tie keeps the later value.
inline constexpr std::size_t kAccelPeakBlocks = 5;
class AccelPeak {
public:
    void Add(int x, int y, int z);
    int Peak(int axis) const;
    bool Empty() const { return blocks_.empty(); }

private:
    std::deque<std::array<int, 3>> blocks_;
};

}  // namespace tavi
