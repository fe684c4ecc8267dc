#pragma once
// `COverlayWnd`: the shared presenter. One per process, for all six channels. It keeps
// one surface per channel in a YUV or RGB format, and an OpenGL view over the whole
// playback area scales each channel's surface into its tile's rectangle, converting to
// RGB on the way, and draws the on-screen texts on top. It draws from a copy of the
// display surface's layout and reads the channels' zoom from the surface's one zoom
// state.
//
// When it cannot start (no OpenGL, too old, no usable surface format, or the bitmap
// path forced) it stays inactive for good and the tiles draw their own pictures.
//
// Threads: the tiles present pictures and hand over texts on the play thread, under
// the presentation lock; layout and drawing run on the user-interface thread.
// The play thread never waits for drawing: the surfaces hand finished pictures over.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <QPointer>

#include "base/yuv_planes.h"
#include "display/channel_surface.h"
#include "display/channel_zoom.h"
#include "display/gl_capabilities.h"
#include "display/osd_text_slot.h"
#include "display/surface_format.h"
#include "display/tile_layout.h"
#include "display/tile_stage.h"
#include "playback/playback_state.h"
#include "playback/presenter.h"
#include "video/video_tile.h"

class QWidget;

namespace tavi {

class OverlayView;

class COverlayWnd final : public ChannelPresenter {
public:
    // Channel surfaces start at this size and follow their channel's pictures.
    static constexpr int kInitialSurfaceWidth = 320;
    static constexpr int kInitialSurfaceHeight = 240;

    struct Options {
        int overlayOption = 0;         // "Options"/"Overlay": 1 asks for a hardware overlay
        int firstFormat = 0;           // the surface format tried first (0..3)
        bool allowSoftwareGl = false;  // start on a software rasteriser too
    };

    // `zooms`: the zoom state to draw, which must outlive the presenter; null: a zoom
    // state of the presenter's own (for a presenter used alone).
    explicit COverlayWnd(const ChannelZooms* zooms = nullptr);
    ~COverlayWnd() override;
    COverlayWnd(const COverlayWnd&) = delete;
    COverlayWnd& operator=(const COverlayWnd&) = delete;

    // Starts the presenter over `host` (the playback area) with the machine's OpenGL.
    // False when it cannot start; Failure() says why.
    bool OpenPresenter(QWidget* host, const Options& options);
    // The same on given capabilities. Without a host the presenter keeps its surfaces,
    // texts and zoom but draws nothing.
    bool OpenPresenter(QWidget* host, const Options& options, const GlCapabilities& caps);

    bool IsActive() const override { return active_.load(); }
    SurfaceFormat Format() const override { return format_; }
    // A hardware overlay is never available through OpenGL: the presenter always
    // composes off-screen. OverlayTried says whether the settings asked for one.
    bool OverlayTried() const { return overlayTried_; }
    const std::string& Failure() const { return failure_; }
    // One line on what the presenter runs on, or why it does not.
    std::string Description() const;

    // The drawing view, or null.
    QWidget* View() const;

    // --- tiles (play thread) ---------------------------------------------------------
    // Serialises presenting across the six tiles.
    std::mutex& PresentationLock() override { return presentationLock_; }
    // Fills the channel's surface with a picture (the decoder's planes for a YV12
    // surface, a YUY2 picture for the others) and asks for a redraw. A surface of
    // another size is created again at the picture's size first. False when the
    // presenter is inactive or the picture does not suit the surface.
    bool PresentChannel(int channel, const YuvPlanes& planes, int width, int height) override;
    bool PresentChannel(int channel, const std::uint8_t* yuy2, int width, int height) override;
    // The channel's on-screen texts, each cut to its field.
    void SetOsdTexts(int channel, const OsdTexts& texts) override;

    // --- display surface (user-interface thread) -------------------------------------
    // The layout to draw: which channels, where, in an area of its size.
    void SetLayout(const TileLayout& layout);
    // The channel's zoom as it is now.
    ChannelZoom Zoom(int channel) const;

    // Pictures keep their shape in their tiles unless stretched (any thread).
    void SetStretchPictures(bool stretch) { stretch_ = stretch; }
    bool StretchesPictures() const { return stretch_.load(); }

    // --- drawing side (user-interface thread) ----------------------------------------
    // The channel's surface, or null while inactive.
    ChannelSurface* Surface(int channel);
    OsdTextSlot OsdSlot(int channel) const;
    int LayoutCode() const;
    int SelectedChannel() const;
    // Whether the channel is on screen in the layout, and where.
    bool ChannelShown(int channel) const;
    PixelRect ChannelRect(int channel) const;
    // Pictures of the channel that reached the screen (each counted once).
    std::uint64_t DrawnPictures(int channel) const { return drawn_[channel].load(); }
    void CountDrawn(int channel) { ++drawn_[channel]; }
    // The view could not set up its own drawing: the presenter gives up for good.
    void Fail(const std::string& why);

private:
    bool Start(QWidget* host, const Options& options, const GlCapabilities& caps);
    void RequestRedraw();
    static bool ValidChannel(int channel) { return channel >= 0 && channel < kPlayerChannels; }

    std::atomic<bool> active_{false};
    std::atomic<bool> stretch_{false};
    SurfaceFormat format_ = SurfaceFormat::kYv12;
    bool overlayTried_ = false;
    std::string failure_;
    std::string renderer_;
    QPointer<OverlayView> view_;  // a child of the host; deleted with the presenter

    std::mutex presentationLock_;
    // Guards the layout.
    mutable std::mutex surfaceLock_;
    // Guards the text slots.
    mutable std::mutex textLock_;

    std::array<std::unique_ptr<ChannelSurface>, kPlayerChannels> surfaces_;
    std::array<OsdTextSlot, kPlayerChannels> textSlots_{};
    std::unique_ptr<ChannelZooms> ownZooms_;  // when none was given
    const ChannelZooms* zooms_;
    TileLayout layout_;
    std::array<std::atomic<std::uint64_t>, kPlayerChannels> drawn_{};
};

}  // namespace tavi
