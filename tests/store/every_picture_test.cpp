// Reading across file pairs on stores written by the project's store writer: forward
// reading shows every recorded picture once, in order, and backward reading every key
// frame; a damaged pair is passed over, noted, and reading goes on after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "store/basket_manager.h"
#include "tests/store/small_store.h"
#include "tests/tools/pair_cases.h"
#include "tests/tools/store_bytes.h"
#include "tests/tools/temp_folder.h"
#include "tools/storewriter/store_faults.h"
#include "tools/storewriter/store_generator.h"

namespace tavi::test {
namespace {

// A picture as the reader reports it: channel, display second, milliseconds, key.
using Picture = std::tuple<std::uint32_t, DisplayTime, std::uint32_t, bool>;

// Far more reads than any of these stores holds records.
constexpr int kReadLimit = 100'000;

struct Buffers {
    std::vector<std::uint8_t> video = std::vector<std::uint8_t>(kVideoPayloadCapacity);
    std::vector<std::uint8_t> audio = std::vector<std::uint8_t>(kAudioPayloadCapacity);
    FrameDescriptor d;
    Buffers() {
        d.videoData = video.data();
        d.audioData = audio.data();
        d.videoCapacity = video.size();
        d.audioCapacity = audio.size();
    }
};

using Read = bool (CBasketManager::*)(FrameDescriptor&);

// The pictures `read` returns until it fails.
std::vector<Picture> ReadAll(CBasketManager& reader, Read read, Buffers& b) {
    std::vector<Picture> shown;
    for (int i = 0; i < kReadLimit && (reader.*read)(b.d); ++i) {
        if (b.d.kind == kVideoFrame)
            shown.emplace_back(b.d.channel, b.d.seconds, b.d.milliseconds, b.d.frameType == 0);
    }
    return shown;
}

// The store's recorded pictures, from its bytes.
std::vector<Picture> Recorded(const std::string& store, bool keysOnly) {
    std::vector<Picture> pictures;
    for (const WalkedRecord& r : RecordedVideo(store, keysOnly))
        pictures.emplace_back(r.frame.channel, FromStoredTime(r.frame.time), r.frame.milliseconds,
                              r.frame.frameType == 0);
    return pictures;
}

const PairCase kPairCases[] = {
    {"3 s on the minute", 3, {2026, 3, 1, 10, 0, 0}, 60},
    {"3 s off the minute", 3, {2026, 3, 1, 10, 0, 20}, 30},
    {"10 s on the minute", 10, {2026, 3, 1, 10, 0, 0}, 60},
    {"10 s off the minute", 10, {2026, 3, 1, 10, 0, 5}, 60},
    {"30 s on the minute", 30, {2026, 3, 1, 10, 0, 0}, 90},
    {"30 s off the minute", 30, {2026, 3, 1, 10, 0, 45}, 90},
    {"60 s on the minute", 60, {2026, 3, 1, 10, 0, 0}, 150},
    {"60 s off the minute", 60, {2026, 3, 1, 10, 0, 30}, 150},
    {"3 s across midnight", 3, {2026, 3, 1, 23, 59, 50}, 20},
    {"10 s across midnight", 10, {2026, 3, 1, 23, 59, 35}, 50},
    {"60 s across midnight", 60, {2026, 3, 1, 23, 59, 30}, 90},
};

class EveryPictureTest : public ::testing::TestWithParam<PairCase> {
protected:
    void SetUp() override {
        const PairCase& c = GetParam();
        StoreGenerator(SmallPairPlan(c.fileSeconds, c.start, c.seconds)).Generate(folder.Path());
        ASSERT_TRUE(reader.SetRoot(folder.Path()));
        start = SmallStore::Display(GetParam().start);
    }

    TempFolder folder;
    CBasketManager reader;
    Buffers b;
    DisplayTime start = 0;
};

// Play from the start to the end, then back to the start: forward every picture once in
// file order, backward every key frame once in the reverse order.
TEST_P(EveryPictureTest, ForwardShowsEveryPictureAndBackwardEveryKeyFrameOnce) {
    const std::vector<Picture> recorded = Recorded(folder.Path(), false);
    ASSERT_GT(recorded.size(), 100u);
    ASSERT_TRUE(reader.OpenAt(start));
    EXPECT_EQ(ReadAll(reader, &CBasketManager::ReadNext, b), recorded);

    std::vector<Picture> keys = Recorded(folder.Path(), true);
    std::reverse(keys.begin(), keys.end());
    EXPECT_EQ(ReadAll(reader, &CBasketManager::ReadPrevKey, b), keys);
    EXPECT_TRUE(reader.TakeGaps(true).empty());
}

// Key-frame reads forward (fast forward, steps) show every key frame once as well.
TEST_P(EveryPictureTest, KeyFramesForwardEachOnce) {
    ASSERT_TRUE(reader.OpenAt(start));
    std::vector<Picture> keys = Recorded(folder.Path(), true);
    keys.erase(keys.begin());  // the read point is the first key frame's own record
    EXPECT_EQ(ReadAll(reader, &CBasketManager::ReadNextKey, b), keys);
}

INSTANTIATE_TEST_SUITE_P(PairLengths, EveryPictureTest, ::testing::ValuesIn(kPairCases),
                         CaseName<PairCase>);

// Four one-minute pairs from 10:00; pair 2 is damaged as `damage` says.
struct DamageCase {
    const char* name;
    void (*damage)(StorePlan&);
    StoreDamage expected;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

const DamageCase kDamageCases[] = {
    {"no index", [](StorePlan& p) { p.faults.missingIndex = {2}; }, StoreDamage::NoIndex},
    {"cut inside a record",
     [](StorePlan& p) {
         p.faults.truncations = {{2, std::nullopt}};
     },
     StoreDamage::CutShort},
    {"cut after its header",
     [](StorePlan& p) {
         p.faults.truncations = {{2, 176}};
     },
     StoreDamage::CutShort},
};

class DamagedPairTest : public ::testing::TestWithParam<DamageCase> {
protected:
    void SetUp() override {
        StorePlan plan = SmallPairPlan(60, {2026, 3, 1, 10, 0, 0}, 240);
        GetParam().damage(plan);
        StoreGenerator(plan).Generate(folder.Path());
        ASSERT_TRUE(reader.SetRoot(folder.Path()));
    }

    // The recorded pictures of pairs 1, 3 and 4, and what is readable of pair 2.
    std::vector<Picture> Readable(bool keysOnly) const {
        std::vector<Picture> all = Recorded(folder.Path(), keysOnly);
        if (GetParam().expected == StoreDamage::NoIndex) {
            const DisplayTime from = SmallStore::Display({2026, 3, 1, 10, 1, 0});
            const DisplayTime to = SmallStore::Display({2026, 3, 1, 10, 2, 0});
            std::erase_if(all, [&](const Picture& p) {
                return std::get<1>(p) >= from && std::get<1>(p) < to;
            });
        }
        return all;
    }

    static DisplayTime At(int minute, int second = 0) {
        return SmallStore::Display({2026, 3, 1, 10, minute, second});
    }

    TempFolder folder;
    CBasketManager reader;
    Buffers b;
};

TEST_P(DamagedPairTest, ForwardReadingGoesOnIntoTheNextPairsAndNotesTheDamage) {
    ASSERT_TRUE(reader.OpenAt(At(0)));
    const std::vector<Picture> shown = ReadAll(reader, &CBasketManager::ReadNext, b);
    const std::vector<Picture> readable = Readable(false);
    EXPECT_EQ(shown, readable);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(std::get<1>(shown.back()), At(3, 59));

    const std::vector<StoreGap> gaps = reader.TakeGaps(true);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].fileNumber, 2u);
    EXPECT_EQ(gaps[0].damage, GetParam().expected);
    EXPECT_EQ(gaps[0].to, At(2));  // reading went on with pair 3
    EXPECT_LT(gaps[0].from, gaps[0].to);
    EXPECT_GE(gaps[0].from, At(0, 59));
}

TEST_P(DamagedPairTest, KeyFrameReadsGoOnBothWays) {
    std::vector<Picture> keys = Readable(true);
    ASSERT_TRUE(reader.OpenAt(At(0)));
    std::vector<Picture> forward = ReadAll(reader, &CBasketManager::ReadNextKey, b);
    EXPECT_EQ(forward, std::vector<Picture>(keys.begin() + 1, keys.end()));
    ASSERT_EQ(reader.TakeGaps(true).size(), 1u);

    // From the end of the data back to its start; the key frame read last is the read
    // point, and the one before it comes first.
    std::reverse(keys.begin(), keys.end());
    std::vector<Picture> backward = ReadAll(reader, &CBasketManager::ReadPrevKey, b);
    EXPECT_EQ(backward, std::vector<Picture>(keys.begin() + 1, keys.end()));
    const std::vector<StoreGap> gaps = reader.TakeGaps(true);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].fileNumber, 2u);
    EXPECT_LE(gaps[0].from, gaps[0].to);
}

INSTANTIATE_TEST_SUITE_P(PairTwo, DamagedPairTest, ::testing::ValuesIn(kDamageCases),
                         CaseName<DamageCase>);

// A seek into a minute whose pair has no index opens at the next readable pair and says
// what it passed over; with nothing readable after it the open fails and still says so.
TEST(DamagedOpenTest, OpenAtAMinuteWithoutIndexGoesOnAtTheNextReadablePair) {
    const DisplayTime asked = SmallStore::Display({2026, 3, 1, 10, 1, 30});
    const DisplayTime next = SmallStore::Display({2026, 3, 1, 10, 2, 0});
    for (const bool lastToo : {false, true}) {
        SCOPED_TRACE(lastToo ? "pairs 2 and 3 without index" : "pair 2 without index");
        TempFolder folder;
        StorePlan plan = SmallPairPlan(60, {2026, 3, 1, 10, 0, 0}, 180);
        plan.faults.missingIndex = {2};
        if (lastToo) plan.faults.missingIndex.push_back(3);
        StoreGenerator(plan).Generate(folder.Path());
        CBasketManager reader;
        ASSERT_TRUE(reader.SetRoot(folder.Path()));
        Buffers b;

        if (lastToo) {
            EXPECT_FALSE(reader.OpenAt(asked));
            EXPECT_FALSE(reader.IsOpen());
            const std::vector<StoreGap> gaps = reader.TakeGaps(true);
            ASSERT_EQ(gaps.size(), 2u);
            EXPECT_EQ(gaps[0], (StoreGap{asked, next, 2, StoreDamage::NoIndex}));
            EXPECT_EQ(gaps[1], (StoreGap{next, next, 3, StoreDamage::NoIndex}));
            continue;
        }
        ASSERT_TRUE(reader.OpenAt(asked));
        EXPECT_EQ(reader.FileNumber(), 3u);
        EXPECT_TRUE(reader.TakeGaps(false).empty());  // open until a picture is read
        ASSERT_TRUE(reader.ReadNext(b.d));
        while (b.d.kind != kVideoFrame) ASSERT_TRUE(reader.ReadNext(b.d));
        EXPECT_EQ(b.d.seconds, next);
        EXPECT_EQ(reader.TakeGaps(false),
                  (std::vector<StoreGap>{{asked, next, 2, StoreDamage::NoIndex}}));
        EXPECT_EQ(DescribeGap({asked, next, 2, StoreDamage::NoIndex}),
                  "skipped 10:01:30-10:02:00: file 2 has no index");
    }
}

}  // namespace
}  // namespace tavi::test
