#pragma once
// Small generated stores cut into file pairs of several lengths, for tests of reading
// across pairs (compared with RecordedVideo's walk of the bytes).

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "tools/storewriter/store_generator.h"

namespace tavi::test {

// Two small channels at 4 pictures a second with a key frame every second, and sound.
inline StorePlan SmallTwoChannelPlan() {
    StorePlan plan;
    plan.channels = 2;
    plan.width = 64;
    plan.height = 48;
    plan.framesPerSecond = 4;
    plan.keyFrameInterval = 4;
    plan.audioTracks = 1;
    plan.audioBlockBytes = 4000;
    return plan;
}

// One recording of `seconds` from `start`, in pairs of `fileSeconds`.
inline StorePlan SmallPairPlan(int fileSeconds, CalendarTime start, int seconds) {
    StorePlan plan = SmallTwoChannelPlan();
    plan.fileSeconds = fileSeconds;
    plan.recordings = {{start, seconds}};
    return plan;
}

struct PairCase {
    const char* name;
    int fileSeconds;
    CalendarTime start;
    int seconds;
};

inline void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

// A table case's `name` as a GoogleTest name: letters and digits, the rest '_'.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

}  // namespace tavi::test
