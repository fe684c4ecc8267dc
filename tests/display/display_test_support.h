#pragma once
// Pictures, descriptors and a minimal engine around the display surface for the widget
// tests.

#include <array>
#include <memory>

#include <QColor>
#include <QImage>
#include <QRect>

#include "playback/display_wnd.h"
#include "playback/message_sink.h"
#include "playback/store_reader.h"
#include "playback/system_clock.h"
#include "store/display_time.h"
#include "store/frame_descriptor.h"
#include "tests/video/convert_test_support.h"
#include "video/channel_decoder.h"

namespace tavi::test {

// A descriptor of a width x height picture at a wall-clock time of 2026-03-01.
FrameDescriptor PictureAt(int hour, int minute, int second, int width, int height,
                          const char* caption = "CAM", std::uint32_t voltage = 1205);

// The colour the bitmap path gives a uniform picture.
QColor BitmapColour(std::uint8_t y, std::uint8_t u, std::uint8_t v);

// Whether every pixel of `area` of `image` is `colour`.
bool AllPixels(const QImage& image, const QRect& area, const QColor& colour);
// Whether some pixel of `area` is near white (every component >= 200) and some near
// black (every component <= 60): a two-colour text.
bool HasTwoColourText(const QImage& image, const QRect& area);
bool HasPixelsBrighterThan(const QImage& image, const QRect& area, int level);

// A decoder that only carries its channel's tile.
class TileOnlyDecoder final : public ChannelDecoder {
public:
    explicit TileOnlyDecoder(VideoTile& tile) : tile_(tile) {}
    void DecodeFrame(const FrameDescriptor&) override {}
    VideoTile& Tile() override { return tile_; }

private:
    VideoTile& tile_;
};

// A store that never opens.
class EmptyStore final : public StoreReader {
public:
    bool IsPlayableFile(const std::string&) override { return false; }
    bool OpenAt(DisplayTime) override { return false; }
    bool OpenFile(const std::string&) override { return false; }
    void Close() override {}
    bool ReadNext(FrameDescriptor&) override { return false; }
    bool ReadNextKey(FrameDescriptor&) override { return false; }
    bool ReadPrevKey(FrameDescriptor&) override { return false; }
};

class SilentSink final : public MessageSink {
public:
    void Post(std::uint32_t, std::uintptr_t, std::unique_ptr<SideData>) override {}
};

}  // namespace tavi::test
