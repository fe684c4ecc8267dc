// Store files that are FIFOs (named pipes) instead of regular files: every operation
// refuses them at once instead of waiting for a writer.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "store/basket_manager.h"
#include "tests/store/small_store.h"
#include "tests/tools/temp_folder.h"
#include "tools/storewriter/store_generator.h"

namespace tavi::test {
namespace {

using namespace std::chrono_literals;

// Runs `work` on a thread of its own. When it has not finished within the time limit it
// is waiting in open(): each FIFO is opened for writing and closed, which lets such an
// open return, until the work is done. Returns whether it finished without that help.
bool FinishesWithoutAWriter(const std::vector<std::string>& fifos,
                            const std::function<void()>& work) {
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(20s) == std::future_status::ready) return true;
    while (done.wait_for(10ms) != std::future_status::ready) {
        for (const std::string& path : fifos) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
    }
    return false;
}

class FifoStoreTest : public ::testing::Test {
protected:
    void Generate(const std::function<void(StoreFaults&)>& faults) {
        StorePlan plan;
        plan.channels = 2;
        plan.width = 64;
        plan.height = 48;
        plan.framesPerSecond = 4;
        plan.keyFrameInterval = 4;
        plan.audioTracks = 0;
        plan.recordings = {{{2026, 3, 1, 10, 0, 0}, 120}};
        faults(plan.faults);
        StoreGenerator(plan).Generate(folder.Path());
        ASSERT_TRUE(reader.SetRoot(folder.Path()));
        d.videoData = video.data();
        d.audioData = audio.data();
    }

    TempFolder folder;
    CBasketManager reader;
    std::vector<std::uint8_t> video = std::vector<std::uint8_t>(kVideoPayloadCapacity);
    std::vector<std::uint8_t> audio = std::vector<std::uint8_t>(kAudioPayloadCapacity);
    FrameDescriptor d;
    const DisplayTime ten = SmallStore::Display({2026, 3, 1, 10, 0, 0});
};

TEST_F(FifoStoreTest, DayMapThatIsAFifoIsNoDayMap) {
    Generate([](StoreFaults& f) { f.fifoDayMaps = {20260301}; });
    const std::vector<std::string> fifos{reader.DayMapPath(2026, 3, 1)};
    const auto work = [&] {
        std::vector<std::uint8_t> masks(kDayMaskBytes), slots(kDaySlotBytes);
        EXPECT_FALSE(reader.LoadDay(ten, masks.data(), slots.data()));
        EXPECT_FALSE(reader.LoadDayMarks(ten, masks.data()));
        EXPECT_EQ(reader.LatestStartTime(), SmallStore::Display({2026, 3, 1, 0, 0, 0}));
        EXPECT_FALSE(reader.OpenAt(ten));
        EXPECT_FALSE(reader.ReadNext(d));
    };
    EXPECT_TRUE(FinishesWithoutAWriter(fifos, work));
}

TEST_F(FifoStoreTest, IndexFileThatIsAFifoEndsTheReadsBeforeIt) {
    Generate([](StoreFaults& f) { f.fifoIndexFiles = {2}; });
    const std::vector<std::string> fifos{reader.IndexFilePath(2)};
    const auto work = [&] {
        EXPECT_FALSE(reader.OpenAt(ten + 60));
        ASSERT_TRUE(reader.OpenAt(ten));
        int reads = 0;
        while (reader.ReadNextKey(d)) ++reads;
        EXPECT_GT(reads, 0);
        EXPECT_FALSE(reader.OpenNumberAtStart(2));
        EXPECT_FALSE(reader.OpenNumberAtEnd(2));
        EXPECT_FALSE(reader.OpenFile(reader.DataFilePath(2)));
    };
    EXPECT_TRUE(FinishesWithoutAWriter(fifos, work));
}

TEST_F(FifoStoreTest, DataFileThatIsAFifoCannotBeOpened) {
    Generate([](StoreFaults& f) { f.fifoDataFiles = {2}; });
    const std::vector<std::string> fifos{reader.DataFilePath(2)};
    const auto work = [&] {
        EXPECT_FALSE(CBasketManager::IsPlayableFile(reader.DataFilePath(2)));
        EXPECT_FALSE(reader.OpenFile(reader.DataFilePath(2)));
        EXPECT_FALSE(reader.OpenAt(ten + 60));
        ASSERT_TRUE(reader.OpenAt(ten));
        while (reader.ReadNextKey(d)) EXPECT_EQ(reader.FileNumber(), 1u);
    };
    EXPECT_TRUE(FinishesWithoutAWriter(fifos, work));
}

}  // namespace
}  // namespace tavi::test
