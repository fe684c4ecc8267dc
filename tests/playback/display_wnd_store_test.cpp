// The engine on virtual time reading real stores written by the project's store writer:
// play and reverse play across file pairs show every recorded picture once, and a
// damaged pair is passed over with a WM_PLAYBACK_SKIPPED instead of ending playback.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine_rig.h"
#include "playback/basket_reader.h"
#include "playback/window_messages.h"
#include "store/basket_manager.h"
#include "tests/tools/pair_cases.h"
#include "tests/tools/store_bytes.h"
#include "tests/tools/temp_folder.h"
#include "tools/storewriter/store_generator.h"

namespace tavi {
namespace {

using test::EngineRig;

// A picture of one channel: recording time in milliseconds since the epoch of display
// times, and whether it is a key frame.
struct Shown {
    std::int64_t ms;
    bool key;
    bool operator==(const Shown&) const = default;
};
using ByChannel = std::map<int, std::vector<Shown>>;

std::int64_t Ms(DisplayTime seconds, std::uint32_t milliseconds) {
    return seconds * 1000 + milliseconds;
}

// The store's recorded pictures by channel, from its bytes.
ByChannel Recorded(const std::string& store, bool keysOnly) {
    ByChannel pictures;
    for (const test::WalkedRecord& r : test::RecordedVideo(store, keysOnly))
        pictures[int(r.frame.channel)].push_back(
            {Ms(FromStoredTime(r.frame.time), r.frame.milliseconds), r.frame.frameType == 0});
    return pictures;
}

ByChannel Decoded(EngineRig& rig) {
    ByChannel pictures;
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        for (const auto& d : rig.Channel(ch).TakeDecoded())
            pictures[ch].push_back({Ms(d.seconds, d.milliseconds), d.key});
    }
    std::erase_if(pictures, [](const auto& entry) { return entry.second.empty(); });
    return pictures;
}

DisplayTime Display(const CalendarTime& c) { return *FromCalendar(c); }

// A generated store, its reader and the engine on it.
struct StoreRig {
    explicit StoreRig(const StorePlan& plan) {
        StoreGenerator(plan).Generate(folder.Path());
        store.SetRoot(folder.Path());
    }
    std::vector<StoreGap> Gaps() {
        std::vector<StoreGap> gaps;
        for (const auto& m : rig.sink.Take())
            if (m.message == WM_PLAYBACK_SKIPPED && m.gap) gaps.push_back(*m.gap);
        return gaps;
    }

    test::TempFolder folder;
    CBasketManager store;
    BasketReader reader{store};
    EngineRig rig{reader};
};

const test::PairCase kPairCases[] = {
    {"3 s on the minute", 3, {2026, 3, 1, 10, 0, 0}, 30},
    {"3 s off the minute", 3, {2026, 3, 1, 10, 0, 40}, 30},
    {"10 s on the minute", 10, {2026, 3, 1, 10, 0, 0}, 60},
    {"10 s off the minute", 10, {2026, 3, 1, 10, 0, 5}, 60},
    {"30 s off the minute", 30, {2026, 3, 1, 10, 0, 45}, 90},
    {"60 s off the minute", 60, {2026, 3, 1, 10, 0, 30}, 150},
    {"10 s across midnight", 10, {2026, 3, 1, 23, 59, 35}, 50},
};

class EnginePairsTest : public ::testing::TestWithParam<test::PairCase> {};

// Play from the start to the end shows every picture once in order; reverse play from
// near the end shows every key frame back to the start once, in reverse order.
TEST_P(EnginePairsTest, PlayAndReversePlayShowEveryPictureOnce) {
    const test::PairCase& c = GetParam();
    StoreRig s(test::SmallPairPlan(c.fileSeconds, c.start, c.seconds));
    const ByChannel recorded = Recorded(s.folder.Path(), false);
    ASSERT_EQ(recorded.size(), 2u);

    ASSERT_TRUE(s.rig.engine->PlayFrom(Display(c.start), 0x25));
    s.rig.clock.RunUntilIdle();
    EXPECT_EQ(s.rig.engine->State(), PlaybackState::Stopped);
    EXPECT_EQ(Decoded(s.rig), recorded);

    // Play again, pause a second and a half before the end, and reverse.
    ASSERT_TRUE(s.rig.engine->PlayFrom(Display(c.start), 0x25));
    s.rig.clock.SleepMs(std::uint32_t(c.seconds * 1000 - 1500));
    s.rig.engine->Pause();
    s.rig.clock.RunUntilIdle();  // the batch under way ends, the thread waits
    const ByChannel forward = Decoded(s.rig);
    s.rig.engine->SetState(PlaybackState::ReversePlay);
    s.rig.clock.RunUntilIdle();
    EXPECT_EQ(s.rig.engine->State(), PlaybackState::AtEnd);
    const ByChannel backward = Decoded(s.rig);

    const ByChannel keys = Recorded(s.folder.Path(), true);
    for (const auto& [channel, list] : keys) {
        SCOPED_TRACE(channel);
        ASSERT_FALSE(forward.at(channel).empty());
        ASSERT_FALSE(backward.at(channel).empty());
        // Every key frame up to the first one shown backwards, newest first.
        const std::int64_t from = backward.at(channel).front().ms;
        EXPECT_GE(from, forward.at(channel).back().ms - 1000);
        std::vector<Shown> expected;
        for (const Shown& k : list)
            if (k.ms <= from) expected.push_back(k);
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(backward.at(channel), expected);
    }
    EXPECT_TRUE(s.Gaps().empty());
    s.rig.engine->Stop();
}

INSTANTIATE_TEST_SUITE_P(PairLengths, EnginePairsTest, ::testing::ValuesIn(kPairCases),
                         test::CaseName<test::PairCase>);

// Four one-minute pairs from 10:00 with pair 2 damaged.
struct DamageCase {
    const char* name;
    void (*damage)(StorePlan&);
    StoreDamage expected;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

const DamageCase kDamageCases[] = {
    {"no index", [](StorePlan& p) { p.faults.missingIndex = {2}; }, StoreDamage::NoIndex},
    {"truncated",
     [](StorePlan& p) {
         p.faults.truncations = {{2, std::nullopt}};
     },
     StoreDamage::CutShort},
};

class EngineDamageTest : public ::testing::TestWithParam<DamageCase> {
protected:
    static StorePlan Plan() {
        StorePlan plan = test::SmallPairPlan(60, {2026, 3, 1, 10, 0, 0}, 240);
        GetParam().damage(plan);
        return plan;
    }
    static DisplayTime At(int minute, int second = 0) {
        return Display({2026, 3, 1, 10, minute, second});
    }
};

TEST_P(EngineDamageTest, PlayGoesOnPastTheDamagedPairAndSaysWhatItSkipped) {
    StoreRig s(Plan());
    ASSERT_TRUE(s.rig.engine->PlayFrom(At(0), 0x25));
    s.rig.clock.RunUntilIdle();
    const ByChannel shown = Decoded(s.rig);
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& [channel, list] : shown) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(list.front().ms, Ms(At(0), 0));
        EXPECT_EQ(list.back().ms, Ms(At(3, 59), 750));  // the last picture of pair 4
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                                   [](const Shown& a, const Shown& b) { return a.ms < b.ms; }));
    }
    const std::vector<StoreGap> gaps = s.Gaps();
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].fileNumber, 2u);
    EXPECT_EQ(gaps[0].damage, GetParam().expected);
    EXPECT_EQ(gaps[0].to, At(2));
}

TEST_P(EngineDamageTest, ReversePlayAndStepsGoOnPastTheDamagedPair) {
    StoreRig s(Plan());
    ASSERT_TRUE(s.rig.engine->PlayFrom(At(3), 0x25));
    s.rig.engine->SetState(PlaybackState::ReversePlay);
    s.rig.clock.RunUntilIdle();
    EXPECT_EQ(s.rig.engine->State(), PlaybackState::AtEnd);
    ByChannel shown = Decoded(s.rig);
    EXPECT_EQ(shown.at(0).back().ms, Ms(At(0), 0));  // back to the very start
    ASSERT_EQ(s.Gaps().size(), 1u);

    // Steps forward from the start walk over the damaged pair as well: 60 steps of six
    // key frames are the 360 key frames of pairs 1, 3 and 4.
    for (int i = 0; i < 60; ++i) {
        s.rig.engine->Step(PlaybackState::StepForward);
        s.rig.clock.RunUntilIdle();
    }
    shown = Decoded(s.rig);
    ASSERT_FALSE(shown.at(0).empty());
    EXPECT_GE(shown.at(0).back().ms, Ms(At(3), 0));
    EXPECT_EQ(s.Gaps().size(), 1u);
    s.rig.engine->Stop();
}

INSTANTIATE_TEST_SUITE_P(PairTwo, EngineDamageTest, ::testing::ValuesIn(kDamageCases),
                         test::CaseName<DamageCase>);

// A seek into the minute of a pair without index goes on at the next readable pair and
// says so; a seek from which nothing can be read ends the playback.
TEST(EngineDamageSeekTest, SeekIntoAPairWithoutIndexPlaysOnFromTheNextPair) {
    StorePlan plan = test::SmallPairPlan(60, {2026, 3, 1, 10, 0, 0}, 180);
    plan.faults.missingIndex = {2};
    StoreRig s(plan);
    ASSERT_TRUE(s.rig.engine->PlayFrom(Display({2026, 3, 1, 10, 0, 0}), 0x25));
    s.rig.clock.SleepMs(3000);
    Decoded(s.rig);
    s.rig.states.clear();

    const DisplayTime asked = Display({2026, 3, 1, 10, 1, 30});
    s.rig.engine->SeekTo(asked, 0x25);
    EXPECT_EQ(s.rig.engine->State(), PlaybackState::Play);
    s.rig.clock.SleepMs(2000);
    // The batch under way when the seek came ends first; then play goes on at 10:02.
    const std::int64_t next = Ms(Display({2026, 3, 1, 10, 2, 0}), 0);
    const std::vector<Shown> shown = Decoded(s.rig).at(0);
    const auto after =
        std::find_if(shown.begin(), shown.end(), [&](const Shown& p) { return p.ms >= next; });
    ASSERT_NE(after, shown.end());
    EXPECT_EQ(after->ms, next);
    EXPECT_TRUE(std::all_of(shown.begin(), after, [&](const Shown& p) {
        return p.ms < Ms(Display({2026, 3, 1, 10, 0, 10}), 0);
    }));
    EXPECT_GE(shown.end() - after, 4);
    const std::vector<StoreGap> gaps = s.Gaps();
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(DescribeGap(gaps[0]), "skipped 10:01:30-10:02:00: file 2 has no index");

    s.rig.engine->Stop();
}

TEST(EngineDamageSeekTest, SeekWhereNothingCanBeReadEndsThePlayback) {
    StorePlan plan = test::SmallPairPlan(60, {2026, 3, 1, 10, 0, 0}, 120);
    plan.faults.missingIndex = {2};
    StoreRig s(plan);
    ASSERT_TRUE(s.rig.engine->PlayFrom(Display({2026, 3, 1, 10, 0, 0}), 0x25));
    s.rig.clock.SleepMs(3000);
    s.rig.sink.Take();

    s.rig.engine->SeekTo(Display({2026, 3, 1, 10, 1, 10}), 0x25);
    EXPECT_EQ(s.rig.engine->State(), PlaybackState::Stopped);
    EXPECT_FALSE(s.rig.engine->Running());
    // The batch under way when the seek came may still post side data before these.
    auto messages = s.rig.sink.Take();
    std::erase_if(messages, [](const auto& m) {
        return m.message == WM_SIDE_DATA || m.message == WM_EVENT_FLAGS;
    });
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, WM_PLAYBACK_SKIPPED);
    ASSERT_TRUE(messages[0].gap);
    EXPECT_EQ(messages[0].gap->fileNumber, 2u);
    EXPECT_EQ(messages[1].message, WM_PLAYBACK_ENDED);

    // Every command but a new start is refused from there: no state, no picture.
    s.rig.states.clear();
    Decoded(s.rig);
    s.rig.engine->Step(PlaybackState::StepBackward);
    s.rig.engine->SetState(PlaybackState::Play);
    s.rig.clock.RunUntilIdle();
    EXPECT_TRUE(s.rig.states.empty());
    EXPECT_TRUE(Decoded(s.rig).empty());
}

}  // namespace
}  // namespace tavi
