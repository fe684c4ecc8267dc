// The order in which reading moves from file pair to file pair, on stores written by the
// project's store writer: every pair once, in time order, in both directions, and the
// read comes to an end.

#include <gtest/gtest.h>

#include <functional>

#include "store/basket_manager.h"
#include "tests/store/small_store.h"
#include "tests/tools/pair_cases.h"
#include "tests/tools/temp_folder.h"
#include "tools/storewriter/store_generator.h"

namespace tavi::test {
namespace {

// Far more reads than any of these stores holds records: a read that gets here loops.
constexpr int kReadLimit = 200'000;

using Read = bool (CBasketManager::*)(FrameDescriptor&);

struct Walk {
    std::vector<std::uint32_t> pairs;  // file numbers in the order reads entered them
    bool ended = false;                // a read failed before kReadLimit
    bool timeWentBack = false;         // a channel's frame time fell in the read direction
};

Walk WalkPairs(CBasketManager& reader, Read read, bool forward) {
    std::vector<std::uint8_t> video(kVideoPayloadCapacity), audio(kAudioPayloadCapacity);
    FrameDescriptor d;
    d.videoData = video.data();
    d.audioData = audio.data();
    Walk walk;
    std::map<std::uint32_t, std::int64_t> lastMs;
    for (int i = 0; i < kReadLimit; ++i) {
        if (!(reader.*read)(d)) {
            walk.ended = true;
            break;
        }
        if (walk.pairs.empty() || walk.pairs.back() != reader.FileNumber())
            walk.pairs.push_back(reader.FileNumber());
        if (d.kind != kVideoFrame) continue;
        const std::int64_t ms = d.seconds * 1000 + d.milliseconds;
        const auto last = lastMs.find(d.channel);
        if (last != lastMs.end() && (forward ? ms < last->second : ms > last->second))
            walk.timeWentBack = true;
        lastMs[d.channel] = ms;
    }
    return walk;
}

std::vector<std::uint32_t> Numbers(std::uint32_t first, std::uint32_t last) {
    std::vector<std::uint32_t> n;
    if (first <= last) {
        for (std::uint32_t k = first; k <= last; ++k) n.push_back(k);
    } else {
        for (std::uint32_t k = first; k >= last; --k) n.push_back(k);
    }
    return n;
}

struct StoreCase {
    const char* name;
    std::function<void(StorePlan&)> shape;
    std::uint32_t lastPair;
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

const StoreCase kStores[] = {
    {"minute pairs",
     [](StorePlan& p) {
         p.recordings = {{{2026, 3, 1, 10, 0, 0}, 180}};
     },
     3},
    // Channel 1 is off from 10:00:40 to 10:01:30, so minute 10:01 names pair 2 for
    // channel 0 and pair 3 for channel 1.
    {"channel off across a minute",
     [](StorePlan& p) {
         p.fileSeconds = 30;
         p.recordings = {{{2026, 3, 1, 10, 0, 20}, 120}};
         p.outages = {{1, {2026, 3, 1, 10, 0, 40}, 50, true}};
     },
     4},
    {"pairs of ten seconds",
     [](StorePlan& p) {
         p.fileSeconds = 10;
         p.recordings = {{{2026, 3, 1, 10, 0, 0}, 90}};
     },
     9},
    {"short pairs across midnight",
     [](StorePlan& p) {
         p.fileSeconds = 10;
         p.recordings = {{{2026, 3, 1, 23, 59, 50}, 40}};
     },
     4},
    {"two recordings of short pairs",
     [](StorePlan& p) {
         p.fileSeconds = 20;
         p.recordings = {{{2026, 3, 1, 10, 0, 5}, 30}, {{2026, 3, 1, 10, 0, 40}, 50}};
     },
     5},
};

class PairOrderTest : public ::testing::TestWithParam<StoreCase> {
protected:
    void SetUp() override {
        StorePlan plan = SmallTwoChannelPlan();
        GetParam().shape(plan);
        StoreGenerator(plan).Generate(folder.Path());
        ASSERT_TRUE(reader.SetRoot(folder.Path()));
        start = SmallStore::Display(plan.recordings.front().start);
    }

    TempFolder folder;
    CBasketManager reader;
    DisplayTime start = 0;
};

TEST_P(PairOrderTest, ForwardReadsEnterEveryPairOnceInTimeOrder) {
    const std::uint32_t last = GetParam().lastPair;
    for (const auto& [name, read] :
         {std::pair<const char*, Read>{"ReadNext", &CBasketManager::ReadNext},
          std::pair<const char*, Read>{"ReadNextKey", &CBasketManager::ReadNextKey}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(reader.OpenAt(start));
        const Walk walk = WalkPairs(reader, read, true);
        EXPECT_TRUE(walk.ended);
        EXPECT_EQ(walk.pairs, Numbers(1, last));
        EXPECT_FALSE(walk.timeWentBack);
    }
}

TEST_P(PairOrderTest, BackwardReadsEnterEveryPairOnceInTimeOrder) {
    const std::uint32_t last = GetParam().lastPair;
    ASSERT_TRUE(reader.OpenNumberAtEnd(last));
    const Walk walk = WalkPairs(reader, &CBasketManager::ReadPrevKey, false);
    EXPECT_TRUE(walk.ended);
    EXPECT_EQ(walk.pairs, Numbers(last, 1));
    EXPECT_FALSE(walk.timeWentBack);
}

INSTANTIATE_TEST_SUITE_P(WriterStores, PairOrderTest, ::testing::ValuesIn(kStores),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A damaged card: a day map dated far in the future names the store's first pairs
// again. Forward reading reaches that day after the last pair and must not start over.
TEST(DamagedPairOrderTest, AFutureDayMapNamingOldPairsEndsTheRun) {
    SmallStore store;
    store.AddPair({.fileNumber = 1, .start = {2026, 3, 1, 10, 0, 0}});
    store.AddPair({.fileNumber = 2, .start = {2026, 3, 1, 10, 1, 0}});
    DayMapWriter& future = store.DayMap(2099, 1, 1);
    future.SetTypeMask(0, 0, EventFlags::Always);
    future.SetSlot(0, 0, 1, 160);
    future.SetTypeMask(1, 0, EventFlags::Always);
    future.SetSlot(1, 0, 2, 160);
    store.WriteDayMaps();

    CBasketManager reader;
    ASSERT_TRUE(reader.SetRoot(store.Path()));
    for (Read read : {Read(&CBasketManager::ReadNext), Read(&CBasketManager::ReadNextKey)}) {
        ASSERT_TRUE(reader.OpenAt(SmallStore::Display({2026, 3, 1, 10, 0, 0})));
        const Walk walk = WalkPairs(reader, read, true);
        EXPECT_TRUE(walk.ended);
        EXPECT_EQ(walk.pairs, (std::vector<std::uint32_t>{1, 2}));
    }
    // A new open starts a new run, which may enter the same pairs again.
    ASSERT_TRUE(reader.OpenAt(SmallStore::Display({2026, 3, 1, 10, 0, 0})));
    EXPECT_EQ(WalkPairs(reader, &CBasketManager::ReadNextKey, true).pairs,
              (std::vector<std::uint32_t>{1, 2}));
}

// File numbers wrap on a card: the pair after the highest number is pair 1 again, and
// the pair numbered next may be an old one. The day maps decide; an older pair with the
// next number is not played.
TEST(DamagedPairOrderTest, WrappedNumbersFollowTheDayMaps) {
    SmallStore store;
    store.AddPair({.fileNumber = 7, .start = {2026, 3, 1, 9, 0, 0}, .seconds = 30});  // old
    store.AddPair({.fileNumber = 6, .start = {2026, 3, 2, 10, 0, 0}});
    store.AddPair({.fileNumber = 1, .start = {2026, 3, 2, 10, 1, 0}});
    CBasketManager reader;
    ASSERT_TRUE(reader.SetRoot(store.Path()));
    ASSERT_TRUE(reader.OpenNumberAtStart(6));
    const Walk walk = WalkPairs(reader, &CBasketManager::ReadNext, true);
    EXPECT_TRUE(walk.ended);
    EXPECT_EQ(walk.pairs, (std::vector<std::uint32_t>{6, 1}));

    ASSERT_TRUE(reader.OpenNumberAtEnd(1));
    EXPECT_EQ(WalkPairs(reader, &CBasketManager::ReadPrevKey, false).pairs,
              (std::vector<std::uint32_t>{1, 6, 7}));
}

}  // namespace
}  // namespace tavi::test
