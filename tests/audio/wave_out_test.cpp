/*
 * Drives CWaveOut against a scripted device that either holds each block until told to return it
 * or returns it at once. Bytes written collect in the current block of a ring of four; a full
 * block goes to the device and must come back before it is filled again. The tests follow which
 * blocks were queued, which bytes arrived and how many blocks are free, through waiting, closing,
 * reopening and failing devices. Threads appear only where a call is expected to wait.
 */
#include "audio/wave_out.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <thread>
#include <vector>

#include "audio/scripted_audio_device.h"

namespace tavi {
namespace {

constexpr std::size_t kBlock = CWaveOut::kBlockSize;

// A recognisable byte stream: every position differs from its neighbours.
std::vector<std::uint8_t> Stream(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The period of 251 does not divide the block size: 8,192 % 251 is 160, so block 0 starts
        // with 1 and block 1 with 161. Swapped or repeated blocks therefore show up in a
        // comparison.
        bytes[i] = static_cast<std::uint8_t>(1 + i % 251);
    }
    return bytes;
}

// The caller keeps n within the size of bytes.
std::vector<std::uint8_t> Prefix(const std::vector<std::uint8_t>& bytes, std::size_t n) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)};
}

// Pairs an output with a plain pointer to the device it owns, so a test can steer the device after
// handing it over. The pointer is good only as long as out lives. The destructor body runs before
// the members are destroyed, so the device still exists when its blocks are released.
struct Output {
    explicit Output(ScriptedAudioDevice::Mode mode) {
        auto owned = std::make_unique<ScriptedAudioDevice>(mode);
        device = owned.get();
        out = std::make_unique<CWaveOut>(std::move(owned));
    }
    // Lets the output's closing drain at once instead of waiting out held blocks.
    ~Output() { device->ReleaseAll(); }
    ScriptedAudioDevice* device;
    std::unique_ptr<CWaveOut> out;
};

TEST(WaveOutTest, OpensTheDeviceFor16BitMono16kHz) {
    Output o(ScriptedAudioDevice::Mode::Hold);
    ASSERT_TRUE(o.out->Open());
    EXPECT_TRUE(o.device->IsOpen());
    EXPECT_EQ(o.device->OpenedFormat(), (AudioFormat{16000, 1, 16}));
    EXPECT_EQ(o.out->FreeCount(), CWaveOut::kBlockCount);
}

// Blocks go to the device only when full; what is left over waits in the next block.
TEST(WaveOutTest, BlocksAreSentWhenFull) {
    struct Case {
        const char* name;
        ScriptedAudioDevice::Mode mode;
        std::vector<std::size_t> writes;
        std::vector<int> sentBlocks;
    };
    using M = ScriptedAudioDevice::Mode;
    // Writes are in decoded bytes, two for each payload byte, so a 1,000-byte payload counts as
    // 2,000. Five of them make 10,000: one block of 8,192 and 1,808 left. The Hold cases send at
    // most two blocks and so never wait; the wrapping case sends five from a single thread and
    // would hang if blocks were not returned at once.
    const Case cases[] = {
        {"nothing to write", M::Hold, {0}, {}},
        {"a 4,096-byte payload fills exactly one block", M::Hold, {kBlock}, {0}},
        {"the next payload starts a new block", M::Hold, {kBlock, 2000}, {0}},
        {"four 1,000-byte payloads are held", M::Hold, {2000, 2000, 2000, 2000}, {}},
        {"the fifth completes the block, 1,808 bytes carry over",
         M::Hold,
         {2000, 2000, 2000, 2000, 2000},
         {0}},
        {"the carried bytes lead the second block",
         M::Hold,
         {2000, 2000, 2000, 2000, 2000, kBlock - 1808},
         {0, 1}},
        {"one byte short of a block is held", M::Hold, {kBlock - 1}, {}},
        {"an oversized write is split over blocks", M::Hold, {2 * kBlock + 3616}, {0, 1}},
        {"a long write wraps round the ring", M::ReturnAtOnce, {5 * kBlock + 10}, {0, 1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        Output o(c.mode);
        ASSERT_TRUE(o.out->Open()) << c.name;
        const std::size_t total = std::accumulate(c.writes.begin(), c.writes.end(), std::size_t{0});
        const std::vector<std::uint8_t> stream = Stream(total);
        std::size_t at = 0;
        for (std::size_t n : c.writes) {
            EXPECT_TRUE(o.out->Write(stream.data() + at, n)) << c.name;
            at += n;
        }
        EXPECT_EQ(o.device->QueuedBlocks(), c.sentBlocks) << c.name;
        // Bytes still waiting in an unsent block must not have reached the device, so only whole
        // blocks are expected here.
        EXPECT_EQ(o.device->Received(), Prefix(stream, c.sentBlocks.size() * kBlock)) << c.name;
        if (c.mode == M::Hold) {
            EXPECT_EQ(o.out->FreeCount(),
                      CWaveOut::kBlockCount - static_cast<int>(c.sentBlocks.size()))
                << c.name;
        }
    }
}

// The fourth block in flight leaves none free: the writer waits until the device hands
// one back, and the returned block is the one filled next.
TEST(WaveOutTest, WriterWaitsWhileAllBlocksAreQueued) {
    Output o(ScriptedAudioDevice::Mode::Hold);
    ASSERT_TRUE(o.out->Open());
    const std::vector<std::uint8_t> stream = Stream(5 * kBlock);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(o.out->Write(stream.data() + i * kBlock, kBlock));
    }
    EXPECT_EQ(o.out->FreeCount(), 1);

    // Atomic because it is read while the writer is still running; result is plain and is read
    // only after the join.
    std::atomic<bool> returned{false};
    bool result = false;
    std::thread writer([&] {
        result = o.out->Write(stream.data() + 3 * kBlock, kBlock);
        returned = true;
    });
    // Without this wait the checks below could run before the writer has queued its block, and
    // would find one block still free.
    o.device->WaitUntilHeld(4);
    // Nothing has come back, so the writer cannot have finished.
    EXPECT_FALSE(returned);
    EXPECT_EQ(o.out->FreeCount(), 0);

    // Frees block 0, which lets Write() return although all its bytes were already queued.
    ASSERT_TRUE(o.device->ReturnOldest());
    writer.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(o.out->FreeCount(), 1);

    // With two back, sending one more leaves one free and does not wait.
    ASSERT_TRUE(o.device->ReturnOldest());
    // Blocks 0 and 1 are free now. The two writes together fill block 0 exactly, which leaves
    // block 1 as the free one.
    ASSERT_TRUE(o.out->Write(stream.data() + 4 * kBlock, 100));
    ASSERT_TRUE(o.out->Write(stream.data() + 4 * kBlock + 100, kBlock - 100));
    EXPECT_EQ(o.device->QueuedBlocks(), (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(o.device->Received(), stream);
    EXPECT_EQ(o.out->FreeCount(), 1);
}

TEST(WaveOutTest, CloseWakesAWaitingWriter) {
    Output o(ScriptedAudioDevice::Mode::Hold);
    ASSERT_TRUE(o.out->Open());
    const std::vector<std::uint8_t> stream = Stream(4 * kBlock);

    // Starts as true so that the false checked below can only come from Write().
    bool result = true;
    std::thread writer([&] { result = o.out->Write(stream.data(), stream.size()); });
    o.device->WaitUntilHeld(4);
    // Close() needs a thread of its own because it waits for the held blocks, which this test
    // returns only after the writer has been seen to leave.
    std::thread closer([&] { o.out->Close(); });
    // No block has come back: only Close() can release the writer.
    writer.join();
    EXPECT_FALSE(result);

    // Hands back all four blocks so that Close() can finish draining.
    while (o.device->ReturnOldest()) {
    }
    closer.join();
    EXPECT_FALSE(o.device->IsOpen());
    EXPECT_FALSE(o.out->IsOpen());
    EXPECT_FALSE(o.out->Write(stream.data(), kBlock));
}

// In the last case block 2 carries only 20 bytes. Comparing what was received with the whole
// stream shows that a short block is sent at its real length, without filler.
TEST(WaveOutTest, CloseSendsThePartlyFilledBlockAndClosesTheDevice) {
    struct Case {
        const char* name;
        std::vector<std::size_t> writes;
        std::vector<int> sentBlocks;
    };
    const Case cases[] = {
        {"right after opening", {}, {}},
        {"a held remainder is played", {1000}, {0}},
        {"after full blocks", {kBlock, kBlock + 20}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        Output o(ScriptedAudioDevice::Mode::ReturnAtOnce);
        ASSERT_TRUE(o.out->Open()) << c.name;
        const std::size_t total = std::accumulate(c.writes.begin(), c.writes.end(), std::size_t{0});
        const std::vector<std::uint8_t> stream = Stream(total);
        std::size_t at = 0;
        for (std::size_t n : c.writes) {
            ASSERT_TRUE(o.out->Write(stream.data() + at, n)) << c.name;
            at += n;
        }
        o.out->Close();
        EXPECT_FALSE(o.device->IsOpen()) << c.name;
        EXPECT_EQ(o.device->QueuedBlocks(), c.sentBlocks) << c.name;
        EXPECT_EQ(o.device->Received(), stream) << c.name;
        EXPECT_EQ(o.out->FreeCount(), CWaveOut::kBlockCount) << c.name;
    }
}

// A device that stops handing blocks back must not keep Close() waiting for ever.
TEST(WaveOutTest, CloseGivesUpOnADeviceThatKeepsItsBlocks) {
    Output o(ScriptedAudioDevice::Mode::Hold);
    ASSERT_TRUE(o.out->Open());
    const std::vector<std::uint8_t> stream = Stream(kBlock);
    ASSERT_TRUE(o.out->Write(stream.data(), stream.size()));
    ASSERT_EQ(o.device->HeldCount(), 1u);
    o.out->Close();
    EXPECT_FALSE(o.device->IsOpen());
    EXPECT_FALSE(o.out->IsOpen());
    // The test never returned the block itself, yet closing must leave the whole ring free.
    EXPECT_EQ(o.out->FreeCount(), CWaveOut::kBlockCount);
}

TEST(WaveOutTest, ReopensAfterClose) {
    Output o(ScriptedAudioDevice::Mode::ReturnAtOnce);
    const std::vector<std::uint8_t> stream = Stream(2 * kBlock);
    ASSERT_TRUE(o.out->Open());
    ASSERT_TRUE(o.out->Write(stream.data(), 1000));
    o.out->Close();
    ASSERT_TRUE(o.out->Open());
    ASSERT_TRUE(o.out->Write(stream.data() + 1000, kBlock));
    // The reopened ring starts again at its first block, empty.
    EXPECT_EQ(o.device->QueuedBlocks(), (std::vector<int>{0, 0}));
    // The first block 0 is the 1,000-byte remainder sent by Close(), the second a full block
    // written after reopening.
    EXPECT_EQ(o.device->Received(), Prefix(stream, 1000 + kBlock));
}

TEST(WaveOutTest, UnavailableDeviceIsReportedOnceAndStaysSilent) {
    Output o(ScriptedAudioDevice::Mode::Hold);
    o.device->FailOpen("no sound card");
    const std::vector<std::uint8_t> stream = Stream(kBlock);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(o.out->Open());
    // Far more than the ring holds: a silent output must never wait.
    for (int i = 0; i < 3 * CWaveOut::kBlockCount; ++i) {
        EXPECT_FALSE(o.out->Write(stream.data(), stream.size()));
    }
    // Still inside the capture, so closing an output that never opened must not add a second
    // message.
    o.out->Close();
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(said,
              "Audio output unavailable (no sound card); playback goes on without "
              "sound.\n");
    EXPECT_TRUE(o.device->QueuedBlocks().empty());
}

TEST(WaveOutTest, NoDeviceIsSilentWithoutComplaint) {
    // A null device is what MakeAudioDevice returns for "none", so it counts as a choice and not
    // as a failure.
    CWaveOut out(nullptr);
    const std::vector<std::uint8_t> stream = Stream(kBlock);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(out.Open());
    EXPECT_FALSE(out.Write(stream.data(), stream.size()));
    out.Close();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(WaveOutTest, RefusedBlocksAreDroppedAndReportedOnce) {
    Output o(ScriptedAudioDevice::Mode::Hold);
    ASSERT_TRUE(o.out->Open());
    // Bypasses the output, which still believes it is open and goes on to offer its blocks.
    o.device->Close();  // the device goes away under the output
    const std::vector<std::uint8_t> stream = Stream(2 * kBlock);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(o.out->Write(stream.data(), kBlock));
    EXPECT_FALSE(o.out->Write(stream.data() + kBlock, kBlock));
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(said,
              "Audio output failed (not open); sound the device does not take is "
              "dropped.\n");
    // Refused blocks must return to the ring. If they stayed counted as queued, two of the four
    // would be gone here and later writes would end up waiting for blocks that never come back.
    EXPECT_EQ(o.out->FreeCount(), CWaveOut::kBlockCount);
}

}  // namespace
}  // namespace tavi
