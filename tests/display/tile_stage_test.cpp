// The tiles' play-thread stages without a window: what each kind does with a picture,
// the capture hand-over, and what they ask of the widget and the presenter.

#include "display/tile_stage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "tests/video/convert_test_support.h"

namespace tavi {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

FrameDescriptor PictureAt(int second, int width = kWidth, int height = kHeight) {
    FrameDescriptor d;
    d.kind = kVideoFrame;
    d.seconds = DisplayTime{1'772'355'600} + second;
    d.width = std::int16_t(width);
    d.height = std::int16_t(height);
    std::snprintf(d.caption, sizeof d.caption, "%s", "CAM");
    d.enabledMask = 0x3F;
    d.signalMask = 0x3F;
    return d;
}

class CountingView final : public TileView {
public:
    void RequestRepaint() override { ++repaints; }
    void ShowTile(bool visible) override { shown = visible; }
    int repaints = 0;
    bool shown = false;
};

class RecordingPresenter final : public ChannelPresenter {
public:
    bool IsActive() const override { return active; }
    SurfaceFormat Format() const override { return format; }
    std::mutex& PresentationLock() override { return lock; }
    bool PresentChannel(int channel, const YuvPlanes&, int width, int height) override {
        planes.push_back({channel, width, height});
        return true;
    }
    bool PresentChannel(int channel, const std::uint8_t* yuy2, int width, int height) override {
        if (yuy2 != nullptr) packed.push_back({channel, width, height});
        return true;
    }
    void SetOsdTexts(int channel, const OsdTexts& texts) override {
        osd.push_back({channel, texts.date.empty() ? 0 : 1, 0});
    }

    struct Call {
        int channel, width, height;
    };
    bool active = true;
    SurfaceFormat format = SurfaceFormat::kYv12;
    std::mutex lock;
    std::vector<Call> planes;
    std::vector<Call> packed;
    std::vector<Call> osd;
};

// The still a stage gives must be the picture's own conversion, whichever stage.
void ExpectStillOf(const std::optional<StillBgr>& still, const test::Picture& picture,
                   DisplayTime time) {
    ASSERT_TRUE(still.has_value());
    const StillBgr expected = MakeStill(picture.planes(), picture.width, picture.height);
    EXPECT_EQ(still->width, picture.width);
    EXPECT_EQ(still->height, picture.height);
    EXPECT_EQ(still->bytes, expected.bytes);
    EXPECT_EQ(still->time, time);
}

TEST(TileStageTest, CountingStageCountsPicturesAndConvertsNone) {
    CountingView view;
    CountingStage stage(2);
    stage.SetView(&view);
    const test::Picture grey = test::UniformPicture(kWidth, kHeight, 90, 128, 128);
    for (int i = 0; i < 3; ++i) stage.NewPicture(grey.planes(), PictureAt(i));
    EXPECT_EQ(stage.ReceivedPictures(), 3u);
    EXPECT_EQ(stage.ConvertedPictures(), 0u);
    EXPECT_EQ(view.repaints, 0);  // nothing to show
    EXPECT_EQ(stage.Texts().LastTime(), PictureAt(2).seconds);
    int width = 0, height = 0;
    stage.PictureSize(width, height);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);

    // After a status text the pictures ask for a paint that clears it.
    stage.SetStatusShown(true);
    stage.NewPicture(grey.planes(), PictureAt(3));
    EXPECT_EQ(view.repaints, 1);
    stage.SetVisible(true);
    EXPECT_TRUE(view.shown);
}

struct CaptureCase {
    const char* name;
    bool counting;
};

class StageCapture : public ::testing::TestWithParam<CaptureCase> {};

// Both kinds of stage serve a capture from the picture itself: the next picture while
// one is coming, the last one at once when none will come, and only once.
TEST_P(StageCapture, TheStillIsTheLastPictureHandedOverOnce) {
    ChannelZooms zooms;
    std::unique_ptr<TileStage> stage;
    if (GetParam().counting) {
        stage = std::make_unique<CountingStage>(1);
    } else {
        stage = std::make_unique<ScreenStage>(1, nullptr, zooms);
        stage->SetTileSize(32, 24);
    }
    const test::Picture dark = test::UniformPicture(kWidth, kHeight, 40, 100, 150);
    const test::Picture light = test::UniformPicture(kWidth, kHeight, 200, 150, 100);

    // No picture yet: the request waits.
    stage->SetCapturePending(1);
    stage->MakeCaptureBitmap();
    EXPECT_EQ(stage->CapturePending(), 1u);
    EXPECT_FALSE(stage->TakeCapture().has_value());

    // The next picture completes a pending request.
    stage->SetCapturePending(1);
    stage->NewPicture(dark.planes(), PictureAt(5));
    EXPECT_EQ(stage->CapturePending(), 0u);
    EXPECT_EQ(stage->CaptureReady(), 1u);
    stage->NewPicture(light.planes(), PictureAt(6));  // no request: the still stays
    ExpectStillOf(stage->TakeCapture(), dark, PictureAt(5).seconds);
    EXPECT_FALSE(stage->TakeCapture().has_value());
    EXPECT_EQ(stage->LastStill().bytes, MakeStill(dark.planes(), kWidth, kHeight).bytes);

    // Paused: the last picture's planes give the still at once.
    stage->SetCapturePending(1);
    stage->MakeCaptureBitmap();
    ExpectStillOf(stage->TakeCapture(), light, PictureAt(6).seconds);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StageCapture,
                         ::testing::Values(CaptureCase{"counting", true},
                                           CaptureCase{"screen", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TileStageTest, ScreenStageConvertsToTheTileSizeOnTheBitmapPath) {
    CountingView view;
    ChannelZooms zooms;
    RecordingPresenter presenter;
    presenter.active = false;
    ScreenStage stage(3, &presenter, zooms);
    stage.SetView(&view);
    const test::Picture grey = test::UniformPicture(kWidth, kHeight, 126, 128, 128);

    // Not placed yet: the picture is kept for the paint to convert.
    stage.NewPicture(grey.planes(), PictureAt(1));
    EXPECT_EQ(stage.ConvertedPictures(), 0u);
    ASSERT_TRUE(stage.Frames().Acquire());
    EXPECT_EQ(stage.Frames().Front().width, 0);
    EXPECT_NE(stage.Frames().Front().source.owner, nullptr);

    stage.SetTileSize(32, 24);
    stage.NewPicture(grey.planes(), PictureAt(2));
    EXPECT_EQ(stage.ConvertedPictures(), 1u);
    EXPECT_EQ(view.repaints, 2);
    ASSERT_TRUE(stage.Frames().Acquire());
    const ScreenStage::Frame& frame = stage.Frames().Front();
    EXPECT_EQ(frame.width, 32);
    EXPECT_EQ(frame.height, 24);
    ASSERT_EQ(frame.pixels.size(), 32u * 24u);
    for (std::uint32_t pixel : frame.pixels) ASSERT_EQ(pixel, frame.pixels.front());
    EXPECT_NE(frame.pixels.front() & 0xFFFFFFu, 0u);  // grey, not the black of the bars
    EXPECT_FALSE(frame.date.empty());                 // a small tile carries its date and time
    EXPECT_TRUE(presenter.planes.empty());

    // The zoom it converts with is the shared one.
    zooms.SetAnchor(3, 16, 12, PixelRect{0, 0, 32, 24});
    zooms.ZoomIn(3, kWidth, kHeight);
    stage.NewPicture(grey.planes(), PictureAt(3));
    ASSERT_TRUE(stage.Frames().Acquire());
    const PixelRect part = zooms.VisibleSource(3, kWidth, kHeight);
    EXPECT_LT(part.width, kWidth);
    EXPECT_EQ(stage.Frames().Front().shown.x, part.x);
    EXPECT_EQ(stage.Frames().Front().shown.width, part.width);
}

TEST(TileStageTest, ScreenStageHandsPicturesToAnActivePresenterWhileShown) {
    CountingView view;
    ChannelZooms zooms;
    RecordingPresenter presenter;
    ScreenStage stage(4, &presenter, zooms);
    stage.SetView(&view);
    stage.SetTileSize(32, 24);
    const test::Picture grey = test::UniformPicture(kWidth, kHeight, 126, 128, 128);

    stage.NewPicture(grey.planes(), PictureAt(1));  // hidden: nothing presented
    EXPECT_TRUE(presenter.planes.empty());
    stage.SetVisible(true);
    stage.NewPicture(grey.planes(), PictureAt(1));
    stage.NewPicture(grey.planes(), PictureAt(1));
    stage.NewPicture(grey.planes(), PictureAt(2));
    ASSERT_EQ(presenter.planes.size(), 3u);
    EXPECT_EQ(presenter.planes.front().channel, 4);
    EXPECT_EQ(presenter.planes.front().width, kWidth);
    EXPECT_EQ(presenter.osd.size(), 2u);  // the texts once a second
    EXPECT_EQ(stage.ConvertedPictures(), 3u);
    EXPECT_FALSE(stage.Frames().Acquire());  // nothing for the bitmap path
    EXPECT_EQ(view.repaints, 0);

    // A packed surface gets packed pictures.
    presenter.format = SurfaceFormat::kYuy2;
    stage.NewPicture(grey.planes(), PictureAt(3));
    ASSERT_EQ(presenter.packed.size(), 1u);
    EXPECT_EQ(presenter.planes.size(), 3u);
}

}  // namespace
}  // namespace tavi
