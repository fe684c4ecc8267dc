#pragma once
// The play-thread side of one channel's tile, without Qt. The engine's decoder hands its
// pictures to a stage (it is the channel's VideoTile); the tile widget only paints what
// the stage leaves for it.
//
// Every stage counts the pictures it is handed, keeps the texts of the last one and its
// planes (for a capture while no picture comes), and serves a capture request with a
// full-size 24-bit BGR still of the last picture, top row first, the only time that
// picture is made. What a stage does with a picture for the screen is its kind's:
//
// - ScreenStage converts it once, on the play thread, straight to the tile's size in
//   32-bit pixels the widget copies as they are (the bitmap path), or, while the shared
//   presenter is active, hands it to the presenter.
// - CountingStage (the renderer "none") converts nothing and hands nothing on.
//
// Threads: the decoder calls PrepareBuffer and NewPicture on the play thread, which never
// waits for the user-interface thread. One exchange lock guards what both threads touch
// (texts, the tile's size, the still picture); finished pictures go to the widget through
// a three-slot exchange, and the repaint is asked of the widget's TileView, which queues
// it. SetVisible, Invalidate and the capture calls may come from either thread.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/rect.h"
#include "base/yuv_planes.h"
#include "display/channel_zoom.h"
#include "display/last_planes.h"
#include "display/osd_text_slot.h"
#include "display/surface_format.h"
#include "display/tile_texts.h"
#include "display/triple_buffer.h"
#include "store/display_time.h"
#include "store/frame_descriptor.h"
#include "video/dither.h"
#include "video/rgb32_scaler.h"
#include "video/video_tile.h"

namespace tavi {

// What a stage asks of the widget that shows it. Both calls may come on any thread and
// must not wait for the user-interface thread.
class TileView {
public:
    virtual ~TileView() = default;
    virtual void RequestRepaint() = 0;
    virtual void ShowTile(bool visible) = 0;
};

// The shared presenter as a stage sees it (COverlayWnd).
class ChannelPresenter {
public:
    virtual ~ChannelPresenter() = default;
    virtual bool IsActive() const = 0;
    virtual SurfaceFormat Format() const = 0;
    // Serialises presenting across the six stages.
    virtual std::mutex& PresentationLock() = 0;
    virtual bool PresentChannel(int channel, const YuvPlanes& planes, int width, int height) = 0;
    virtual bool PresentChannel(int channel, const std::uint8_t* yuy2, int width, int height) = 0;
    virtual void SetOsdTexts(int channel, const OsdTexts& texts) = 0;
};

// A still picture: 24-bit BGR rows of `width` * 3 bytes, top row first.
struct StillBgr {
    std::vector<std::uint8_t> bytes;
    int width = 0;
    int height = 0;
    DisplayTime time = 0;

    bool IsEmpty() const { return bytes.empty(); }
    int Stride() const { return width * 3; }
};

// The BGR still of a width x height picture in the given form (the process's own by
// default), or an empty one when the planes cannot give it (no planes, no size, no
// chroma where the picture has some).
StillBgr MakeStill(const YuvPlanes& planes, int width, int height, BgrForm form);
StillBgr MakeStill(const YuvPlanes& planes, int width, int height);

class TileStage : public VideoTile {
public:
    explicit TileStage(int channel);
    ~TileStage() override;
    TileStage(const TileStage&) = delete;
    TileStage& operator=(const TileStage&) = delete;

    // The widget that shows the stage, or null; set before pictures come.
    void SetView(TileView* view) { view_ = view; }
    int Channel() const { return channel_; }

    // --- VideoTile (play thread, and the controller) ----------------------------------
    // Nothing to do ahead: the buffers are readied for the size of the picture that
    // first needs them, not zeroed ahead of every size change.
    bool PrepareBuffer(int width, int height) override;
    void NewPicture(const YuvPlanes& planes, const FrameDescriptor& d) final;
    void SetVisible(bool visible) override;
    void Invalidate() override;
    // Takes the still picture for a pending capture from the last picture's planes;
    // without a picture the request stays pending until one comes.
    void MakeCaptureBitmap() override;

    // --- exchange (any thread) ---------------------------------------------------------
    // The texts as the last picture left them.
    TileTexts Texts() const;
    // Hands over the still picture of the last capture request, once, and ends the
    // request: empty when no picture was ready. Atomic with respect to a capture the
    // play thread completes at the same moment.
    std::optional<StillBgr> TakeCapture();
    // The last still picture, or an empty one.
    StillBgr LastStill() const;
    // The size of the last picture handed over; 0 x 0 before the first.
    void PictureSize(int& width, int& height) const;
    // The tile's size on the screen, which the bitmap path converts to.
    void SetTileSize(int width, int height);
    void TileSize(int& width, int& height) const;

    // Pictures the decoder handed to the stage.
    std::uint64_t ReceivedPictures() const { return received_.load(); }
    // Pictures converted for the screen: to the tile's size on the bitmap path, into the
    // presenter's surface otherwise. A counting stage converts none.
    std::uint64_t ConvertedPictures() const { return converted_.load(); }
    bool OnScreen() const { return onScreen_.load(); }
    // The widget's last paint showed a status text ("NO SIGNAL"): pictures coming again
    // must clear it.
    void SetStatusShown(bool shown) { statusShown_ = shown; }

protected:
    // A picture for the screen: planes with an owner when NewPicture could keep them,
    // of a positive size (play thread).
    virtual void Show(const YuvPlanes& planes, int width, int height) = 0;
    void RequestRepaint();
    bool StatusShown() const { return statusShown_.load(); }
    void CountConverted() { ++converted_; }
    // Under the exchange lock.
    std::mutex& ExchangeLock() const { return exchange_; }
    TileTexts& TextsLocked() { return texts_; }

private:
    // Takes the still from `planes` when a capture is pending (play thread).
    void CaptureFrom(const YuvPlanes& planes, int width, int height);
    // Keeps the still for TakeCapture and ends the request; exchange lock held.
    void KeepCaptureLocked(StillBgr still);

    const int channel_;
    TileView* view_ = nullptr;
    std::atomic<bool> onScreen_{false};
    std::atomic<bool> statusShown_{false};
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> converted_{0};

    // The last picture's planes, for a capture while no picture comes.
    LastPlanes lastPlanes_;

    // The one exchange lock: the texts, the sizes, and the still picture with the
    // hand-over of captureReady.
    mutable std::mutex exchange_;
    TileTexts texts_;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    int tileWidth_ = 0;
    int tileHeight_ = 0;
    StillBgr still_;
};

// The bitmap path's and the presenter's stage.
class ScreenStage final : public TileStage {
public:
    // One finished picture of the bitmap path, with the texts to draw over it.
    struct Frame {
        std::vector<std::uint32_t> pixels;  // the tile-size picture, rows of `width`
        int width = 0;                      // of `pixels`; 0 when not converted
        int height = 0;
        PixelRect shown;         // the part of the picture `pixels` shows
        bool stretched = false;  // `pixels` was stretched over the tile
        YuvPlanes source;        // the full-size picture, kept for repaints
        int pictureWidth = 0;
        int pictureHeight = 0;
        std::string date;  // shown on the small tiles only
        std::string time;
        std::string caption;
        DisplayTime lastTime = 0;
    };

    // `presenter` may be null (bitmap path only) and must outlive the stage; so must
    // `zooms`, whose channel's zoom the bitmap path shows.
    ScreenStage(int channel, ChannelPresenter* presenter, const ChannelZooms& zooms);

    // Whether the next picture goes through the presenter.
    bool UsesPresenter() const;
    // Pictures keep their shape, with black bars, unless stretched over the whole tile.
    void SetStretchPictures(bool stretch);
    bool StretchesPictures() const { return stretch_.load(); }

    // The widget's side of the exchange (user-interface thread).
    TripleBuffer<Frame>& Frames() { return frames_; }
    // The part of a width x height picture the zoom shows now (any thread).
    PixelRect VisiblePart(int width, int height) const;
    // Fills frame.pixels for a width x height tile from the frame's full picture; false
    // when it cannot.
    static bool Render(Frame& frame, int width, int height, const PixelRect& part, bool stretch,
                       Rgb32Scaler& scaler);

private:
    void Show(const YuvPlanes& planes, int width, int height) override;
    void PresentThroughPresenter(const YuvPlanes& planes, int width, int height);
    void ConvertForBitmapPath(const YuvPlanes& planes, int width, int height);

    ChannelPresenter* presenter_;
    const ChannelZooms& zooms_;
    std::atomic<bool> stretch_{false};
    // Play thread: the conversion buffer for packed pictures, made when one is first
    // needed; the tile-size conversion.
    CDither conversion_;
    Rgb32Scaler scaler_;
    TripleBuffer<Frame> frames_;
};

// The renderer "none": counts the pictures and keeps the last for a capture, converts
// nothing, hands nothing to a presenter.
class CountingStage final : public TileStage {
public:
    explicit CountingStage(int channel) : TileStage(channel) {}

private:
    void Show(const YuvPlanes& planes, int width, int height) override;
};

}  // namespace tavi
