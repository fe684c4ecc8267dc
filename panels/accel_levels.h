#pragma once
// The acceleration panel's figures: each recorded value as a number and as a column
// of up to ten lit levels, one level per 20 recorded units. Values are shown as
// recorded, with no scale and no unit.

#include <string>

namespace tavi {

inline constexpr int kAccelUnitsPerLevel = 20;
inline constexpr int kAccelLevels = 10;

// 0 for 0 and below; 1 for 1 to 19, 2 for 20 to 39, ..., 10 for 180 and above.
int AccelLevels(int value);

// "%03d": 5 is "005", -5 is "-05", 1000 is "1000".
std::string AccelText(int value);

}  // namespace tavi
