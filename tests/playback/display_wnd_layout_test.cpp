// Tile arrangement, hit testing and still-picture requests.

#include <gtest/gtest.h>

#include "engine_rig.h"

namespace tavi {
namespace {

using test::EngineRig;
using test::ScriptBase;

// Keeps only the latest size and layout it was given, for the tests to compare.
class RecordingPresenter final : public Presenter {
public:
    void Resize(int width, int height) override { size = {width, height}; }
    void SetLayout(int layoutCode, int selectedChannel) override {
        layout = {layoutCode, selectedChannel};
    }
    std::pair<int, int> size{};
    std::pair<int, int> layout{};
};

// Six channels for two seconds in a playback area of 800 x 600 at (100, 50) on screen.
struct LayoutRig {
    LayoutRig() {
        // The screen rectangle places the area for hit tests in screen coordinates, while Resize
        // sets the size that the tiles are laid out in, counted from the area's own corner.
        rig.engine->SetScreenRect({100, 50, 800, 600});
        rig.engine->Resize(800, 600);
    }
    RecordingPresenter presenter;
    EngineRig rig{test::RegularVideo(6, 40, 2000, 1000), 0, &presenter};
};

TEST(DisplayWndLayoutTest, ChannelAtFindsTheTileUnderAScreenPointInSixTilesOnly) {
    LayoutRig layout;
    EngineRig& rig = layout.rig;
    struct Point {
        int x, y, channel;
    };
    // Two tiles of 400 x 400 fill the top and four of 200 x 200 the bottom. Right and bottom edges
    // are exclusive: x 499 is still channel 0 and 500 is channel 1, while 900 and y 650 lie
    // outside.
    const Point points[] = {
        {100, 50, 0},  {499, 449, 0}, {500, 50, 1}, {899, 449, 1},  {100, 450, 2},  {300, 450, 3},
        {500, 649, 4}, {899, 649, 5}, {99, 50, -1}, {900, 300, -1}, {500, 650, -1}, {0, 0, -1},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(rig.engine->ChannelAt(p.x, p.y), p.channel);
    }
    rig.engine->SetSelectedChannel(4);
    rig.engine->Relayout(kLayoutSingle);
    for (const Point& p : points) EXPECT_EQ(rig.engine->ChannelAt(p.x, p.y), -1);
}

TEST(DisplayWndLayoutTest, SingleLayoutShowsTheSelectedChannelAloneSixShowsAll) {
    LayoutRig layout;
    EngineRig& rig = layout.rig;
    ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
    rig.clock.SleepMs(100);  // every channel is anchored by now
    // Without this check the later test for lost anchors could pass on channels that never had
    // one.
    for (int ch = 0; ch < kPlayerChannels; ++ch) ASSERT_TRUE(rig.engine->Clocks().Anchored(ch));

    rig.engine->SetSelectedChannel(3);
    rig.engine->Relayout(kLayoutSingle);
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        SCOPED_TRACE(ch);
        auto& tile = rig.Channel(ch).Fake();
        EXPECT_EQ(tile.Visible(), ch == 3);
        EXPECT_EQ(tile.Shown(), ch == 3 ? 1u : 0u);
        EXPECT_EQ(rig.Channel(ch).Present(), ch == 3 ? 1u : 0u);
        // A relayout drops the anchors of all channels, the visible one among them, so each is
        // paced afresh from its next frame.
        EXPECT_FALSE(rig.engine->Clocks().Anchored(ch));
    }
    EXPECT_EQ(rig.Channel(3).Fake().Rect(), (PixelRect{0, 0, 800, 600}));
    EXPECT_EQ(layout.presenter.layout, std::make_pair(kLayoutSingle, 3));
    EXPECT_EQ(rig.engine->SelectedChannel(), 3);

    rig.engine->Resize(400, 300);  // keeps the single layout
    EXPECT_EQ(rig.Channel(3).Fake().Rect(), (PixelRect{0, 0, 400, 300}));
    EXPECT_EQ(layout.presenter.size, std::make_pair(400, 300));

    rig.engine->Relayout(kLayoutSix);
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        EXPECT_TRUE(rig.Channel(ch).Fake().Visible());
        EXPECT_EQ(rig.Channel(ch).Present(), 1u);
        EXPECT_EQ(rig.Channel(ch).Fake().Rect(), rig.engine->TileRectOf(ch));
    }
    // In 400 x 300 the bottom tiles are 100 x 100 under a top row 200 high, so channel 5, the last
    // of the four, starts at x 300.
    EXPECT_EQ(rig.Channel(5).Fake().Rect(), (PixelRect{300, 200, 100, 100}));
    // Going back to six tiles resets the selection to channel 0.
    EXPECT_EQ(rig.engine->SelectedChannel(), 0);
    EXPECT_EQ(layout.presenter.layout, std::make_pair(kLayoutSix, 0));
}

TEST(DisplayWndLayoutTest, HiddenChannelsKeepDecodingAndShowAgainInSixTiles) {
    LayoutRig layout;
    EngineRig& rig = layout.rig;
    rig.engine->SetSelectedChannel(0);
    rig.engine->Relayout(kLayoutSingle);
    ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
    rig.clock.SleepMs(1000);
    // A hidden channel has to go on decoding, since its next frames build on the earlier ones;
    // only the handing over of pictures stops.
    EXPECT_FALSE(rig.DecodedMs(4).empty());
    EXPECT_TRUE(rig.Channel(4).Fake().Pictures().empty());
    rig.engine->Relayout(kLayoutSix);
    // Plays the rest of the recording, so that channel 4 has frames left to show once its tile is
    // back.
    rig.clock.RunUntilIdle();
    EXPECT_FALSE(rig.Channel(4).Fake().Pictures().empty());
}

struct CaptureCase {
    const char* name;
    bool play;   // start playing
    bool pause;  // then pause
};

TEST(DisplayWndLayoutTest, CaptureIsTakenAtOnceOnlyWhenNoNewPictureWillCome) {
    const CaptureCase cases[] = {
        {"stopped", false, false},
        {"playing", true, false},
        {"paused", true, true},
    };
    for (const CaptureCase& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRig layout;
        EngineRig& rig = layout.rig;
        if (c.play) {
            ASSERT_TRUE(rig.engine->PlayFrom(ScriptBase(), 0x25));
        }
        if (c.pause) rig.engine->Pause();
        // Clears the signal on the tile directly, after the start, so that channel 2 has no
        // picture to take even while paused.
        rig.Channel(2).Fake().SetSignal(0);  // a channel without signal
        rig.engine->RequestCapture();
        for (int ch = 0; ch < kPlayerChannels; ++ch) {
            SCOPED_TRACE(ch);
            auto& tile = rig.Channel(ch).Fake();
            // Only a paused channel with signal is captured at once. When stopped or playing, and
            // for channel 2 in each case, the request stays pending until a picture arrives.
            const bool now = c.pause && ch != 2;
            EXPECT_EQ(tile.Captures(), now ? 1 : 0);
            EXPECT_EQ(tile.CaptureReady(), now ? 1u : 0u);
            EXPECT_EQ(tile.CapturePending(), now ? 0u : 1u);
        }
        if (c.play && !c.pause) {
            // The next picture of each channel completes the request.
            rig.clock.RunUntilIdle();
            EXPECT_EQ(rig.Channel(0).Fake().CaptureReady(), 1u);
        }
    }
}

}  // namespace
}  // namespace tavi
