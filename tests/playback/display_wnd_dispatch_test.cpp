// What the play thread does with each record it reads.

#include <gtest/gtest.h>

#include <cstring>

#include "audio/pcm_codec.h"
#include "audio/scripted_audio_device.h"
#include "engine_rig.h"
#include "playback/window_messages.h"

namespace tavi {
namespace {

using test::EngineRig;
using test::ScriptBase;
using test::ScriptRecord;

// One video record; flags is the event word it carries. Callers set the signal mask and side data
// afterwards where a test needs them.
ScriptRecord Video(std::uint32_t channel, std::int64_t ms, bool key, std::uint32_t flags = 1) {
    ScriptRecord r;
    r.channel = channel;
    r.ms = ms;
    r.key = key;
    r.eventFlags = flags;
    return r;
}

// Empties the sink and keeps only the event words, so each call covers the time since the last one
// and the other messages are lost.
std::vector<std::uintptr_t> EventWords(EngineRig& rig) {
    std::vector<std::uintptr_t> words;
    for (const auto& m : rig.sink.Take()) {
        if (m.message == WM_EVENT_FLAGS) words.push_back(m.wParam);
    }
    return words;
}

TEST(DisplayWndDispatchTest, EventWordIsPostedWhenItChangesOnAnyChannel) {
    const std::vector<ScriptRecord> records = {
        Video(0, 0, true, 0x01),   Video(7, 0, true, 0x21),  // channel 7 counts too
        Video(0, 40, false, 0x21), Video(1, 40, true, 0x21),
        Video(0, 80, false, 0x01), Video(0, 120, false, 0x41),
    };
    EngineRig rig(records);
    ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
    rig.clock.RunUntilIdle();
    // The two records at 40 ms repeat 0x21 and post nothing. The changes are 0 to 0x01, to 0x21 by
    // channel 7, back to 0x01 and on to 0x41.
    EXPECT_EQ(EventWords(rig), (std::vector<std::uintptr_t>{0x01, 0x21, 0x01, 0x41}));
    EXPECT_EQ(rig.DecodedMs(0), (std::vector<std::int64_t>{0, 40, 80, 120}));

    // A dropped file goes on from the last word posted; a new start begins from 0.
    rig.reader.SetPlayableFiles({"f.bkt"});
    rig.engine->PlayFile("f.bkt");
    rig.clock.RunUntilIdle();
    EXPECT_EQ(EventWords(rig), (std::vector<std::uintptr_t>{0x01, 0x21, 0x01, 0x41}));
    // The file now begins with 0x41, the last word posted by the run before, so only the change to
    // 0x01 is posted.
    rig.reader.SetRecords({Video(0, 0, true, 0x41), Video(0, 40, false, 0x01)});
    rig.engine->PlayFile("f.bkt");
    rig.clock.RunUntilIdle();
    EXPECT_EQ(EventWords(rig), (std::vector<std::uintptr_t>{0x01}));
    ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
    rig.clock.RunUntilIdle();
    // The same records through PlayFrom post 0x41 too, since the comparison starts again from 0.
    EXPECT_EQ(EventWords(rig), (std::vector<std::uintptr_t>{0x41, 0x01}));
}

TEST(DisplayWndDispatchTest, ChannelsAboveFiveAreNeitherDecodedNorPaced) {
    std::vector<ScriptRecord> records;
    // At 40 ms apart these frames would cause sleeps if they were paced like those of the lower
    // channels.
    for (std::int64_t t = 0; t < 400; t += 40) records.push_back(Video(6, t, t == 0));
    EngineRig rig(records);
    ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
    rig.clock.RunUntilIdle();
    EXPECT_TRUE(rig.clock.TakeSleeps().empty());
    for (int ch = 0; ch < kPlayerChannels; ++ch) EXPECT_TRUE(rig.DecodedMs(ch).empty());
}

TEST(DisplayWndDispatchTest, SideDataOncePerSecondOnKeyFramesEachWithItsOwnBlock) {
    // Two channels with key frames in the same seconds; channel 1 starts mid-GOP.
    std::vector<ScriptRecord> records;
    for (std::int64_t t = 0; t < 3000; t += 100) {
        for (std::uint32_t ch : {0u, 1u}) {
            // Channel 0 has its key frames at 0, 1000 and 2000 ms, channel 1 at 500, 1500 and 2500
            // ms, so in each second channel 0 comes first.
            ScriptRecord r = Video(ch, t, ch == 0 ? t % 1000 == 0 : t % 1000 == 500);
            r.hasSide = r.key;
            // The speed tells which record a block came from: channel 0 gives 0, 10 and 20 at its
            // key frames, channel 1 would give 105, 115 and 125.
            r.side.speed = std::uint16_t(100 * ch + t / 100);
            r.side.gpsValid = std::uint8_t(ch);
            records.push_back(r);
        }
    }
    EngineRig rig(records);
    ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
    rig.clock.RunUntilIdle();
    std::vector<int> speeds;
    for (const auto& m : rig.sink.Take()) {
        if (m.message != WM_SIDE_DATA) continue;
        EXPECT_EQ(m.wParam, 0u);
        ASSERT_TRUE(m.sideData.has_value());
        speeds.push_back(m.sideData->speed);
    }
    // Seconds 0, 1 and 2, each from the first key frame of that second.
    EXPECT_EQ(speeds, (std::vector<int>{0, 10, 20}));
    // Channel 1 showed nothing before its first key frame.
    const auto first = rig.DecodedMs(1);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), 500);
}

TEST(DisplayWndDispatchTest, AfterAStartAChannelWaitsForItsOwnKeyFrame) {
    // Play starts at channel 0's key frame; channel 2 is mid-GOP there.
    ScriptRecord start = Video(0, 1000, true);
    start.hasSide = true;
    start.side.speed = 10;
    ScriptRecord key = Video(2, 2000, true);
    key.hasSide = true;
    key.side.speed = 77;
    const std::vector<ScriptRecord> records = {
        Video(0, 0, true),     start, Video(2, 1200, false),
        Video(2, 1400, false), key,   Video(2, 2200, false),
    };
    EngineRig rig(records);
    // One second in, reading begins at channel 0's key frame. Channel 2's frames at 1200 and 1400
    // ms build on a key frame that was not decoded, so they have to be skipped.
    ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase() + 1, 0x25));
    rig.clock.RunUntilIdle();
    EXPECT_EQ(rig.DecodedMs(2), (std::vector<std::int64_t>{2000, 2200}));
    std::vector<int> speeds;
    for (const auto& m : rig.sink.Take()) {
        if (m.message == WM_SIDE_DATA) speeds.push_back(m.sideData->speed);
    }
    // 10 is posted for second 1 by channel 0, and 77 for second 2 by channel 2, each with the
    // block of its own record.
    EXPECT_EQ(speeds, (std::vector<int>{10, 77}));
}

TEST(DisplayWndDispatchTest, FramesWithoutSignalAreDecodedButNotShown) {
    std::vector<ScriptRecord> records;
    for (std::int64_t t = 0; t < 200; t += 40) {
        ScriptRecord r = Video(1, t, t == 0);
        // 0x3D lacks the bit 0x02 of channel 1, so its frames at 0 and 40 ms arrive without signal
        // and those from 80 ms on with it.
        r.signalMask = t < 80 ? 0x3D : 0x3F;
        records.push_back(r);
    }
    EngineRig rig(records);
    ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
    rig.clock.RunUntilIdle();
    // The frames without signal still go through the decoder, because the later ones build on
    // them.
    EXPECT_EQ(rig.DecodedMs(1), (std::vector<std::int64_t>{0, 40, 80, 120, 160}));
    const auto pictures = rig.Channel(1).Fake().Pictures();
    // Only 80, 120 and 160 ms reach the tile.
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures.front().milliseconds, 80u);
}

// For an audio record the channel field holds the track number.
ScriptRecord Audio(std::uint32_t track, std::int64_t ms, std::uint32_t size) {
    ScriptRecord r;
    r.kind = kAudioFrame;
    r.channel = track;
    r.ms = ms;
    r.size = size;
    return r;
}

// The PCM of a 4096-byte payload whose bytes all hold `code` (one full output block).
std::vector<std::uint8_t> Block(std::uint8_t code) {
    // Each payload byte expands to one 16-bit sample, so 4096 bytes become 8192.
    std::vector<std::uint8_t> pcm(8192);
    const std::int16_t sample = CPCMCodec::Expand(code);
    for (std::size_t i = 0; i < pcm.size(); i += 2) std::memcpy(&pcm[i], &sample, 2);
    return pcm;
}

TEST(DisplayWndDispatchTest, AudioOfTheSelectedTrackIsPlayedUnpaced) {
    struct Case {
        const char* name;
        int selected;  // single view of this channel; -1: six tiles
        // The codes expected in the output, in order. They equal the times of the audio records,
        // 10, 20 and 30 ms, which shows which tracks came through.
        std::vector<std::uint8_t> codes;
    };
    const Case cases[] = {
        {"six tiles: every track but the second", -1, {10, 30}},
        {"single view of the first channel", 0, {10, 30}},
        {"single view of the third channel: the second track only", 2, {20}},
    };
    // The last audio record is one byte too long: 4097 codes expand to 8194 bytes, two more than a
    // full block.
    const std::vector<ScriptRecord> records = {
        Video(0, 0, true),
        Audio(0, 10, 4096),
        Audio(1, 20, 4096),
        Audio(3, 30, 4096),
        // Decodes to more than the sample buffer holds: dropped.
        Audio(0, 40, 4097),
        Video(0, 60, false),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = std::make_unique<ScriptedAudioDevice>();
        // The device is moved into the rig below; this pointer is kept to read what was played and
        // is used only while the rig lives.
        ScriptedAudioDevice* sound = device.get();
        EngineRig rig(records, 0, nullptr, std::move(device));
        if (c.selected >= 0) {
            // The selection is set before the relayout, which applies it to the single view.
            rig.engine->SetSelectedChannel(c.selected);
            rig.engine->Relayout(kLayoutSingle);
        }
        ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
        rig.clock.RunUntilIdle();
        std::vector<std::uint8_t> expected;
        for (std::uint8_t code : c.codes) {
            const auto block = Block(code);
            expected.insert(expected.end(), block.begin(), block.end());
        }
        EXPECT_EQ(sound->Received(), expected);
        // Only the video frame 60 ms after the first is waited for.
        EXPECT_EQ(rig.clock.TakeSleeps(), (std::vector<VirtualClock::Sleep>{{0, 60}}));
    }
}

}  // namespace
}  // namespace tavi
