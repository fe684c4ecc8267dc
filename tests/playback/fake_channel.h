/*
 * The decoder owns its tile, and the two logs answer different questions: the decoder's shows
 * which records arrived and when, the tile's which of them became pictures. Pictures and the
 * counters grow for the tile's lifetime, while TakeDecoded empties its log, so successive calls
 * see only what is new.
 */
#pragma once
// A channel decoder and tile that record what the engine does with them.

#include <cstdint>
#include <mutex>
#include <vector>

#include "playback/channel_decoder.h"
#include "playback/clock.h"
#include "playback/video_tile.h"
#include "playback/virtual_clock.h"

namespace tavi::test {

class FakeTile final : public VideoTile {
public:
    bool PrepareBuffer(int width, int height) override;
    void NewPicture(const YuvPlanes& planes, const FrameDescriptor& d) override;
    void Place(const PixelRect& rect) override;
    void SetVisible(bool visible) override;
    void Invalidate() override;
    void MakeCaptureBitmap() override;

    // Time stamp of one picture; the defaulted comparison lets a test compare whole lists.
    struct Picture {
        DisplayTime seconds;
        std::uint32_t milliseconds;
        bool operator==(const Picture&) const = default;
    };
    std::vector<Picture> Pictures();
    int Invalidations();
    int Captures();
    bool Visible();
    PixelRect Rect();

private:
    std::mutex mutex_;
    std::vector<Picture> pictures_;
    int invalidations_ = 0;
    int captures_ = 0;
    bool visible_ = false;
    PixelRect rect_;
};

// Keeps a reference to the clock, which must therefore outlive the decoder.
class FakeDecoder final : public ChannelDecoder {
public:
    // With a virtual clock every decode takes `decodeMs` of virtual time.
    explicit FakeDecoder(Clock& clock, std::uint32_t decodeMs = 0)
        : clock_(clock), decodeMs_(decodeMs) {}

    void DecodeFrame(const FrameDescriptor& d) override;
    VideoTile& Tile() override { return tile_; }
    // The same tile as Tile(), but with the recording getters within reach.
    FakeTile& Fake() { return tile_; }

    struct Decoded {
        DisplayTime seconds;
        std::uint32_t milliseconds;
        bool key;
        std::uint32_t atMs;  // clock tick when the record reached the decoder
        bool operator==(const Decoded&) const = default;
    };
    // Hands over the log in order of arrival and leaves it empty.
    std::vector<Decoded> TakeDecoded();

private:
    Clock& clock_;
    std::uint32_t decodeMs_;
    FakeTile tile_;
    // Guards decoded_ only; tile_ locks for itself.
    std::mutex mutex_;
    std::vector<Decoded> decoded_;
};

}  // namespace tavi::test
