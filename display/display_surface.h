#pragma once
// The playback area's picture side: one widget that holds the shared presenter, the
// six channel tiles, the one tile layout and the one zoom state of the player. It
// places the tiles for the layout the engine asks for and the size it has, decides
// what the pointer hits, and tells the main window what the user asked for.
//
// The main window embeds it in its playback area, builds the channel decoders on its
// tiles and the controller on its presenter side, attaches the controller and answers
// its signals:
//
//   auto* surface = new CDisplaySurface(playbackArea);   // fills the area, follows its size
//   CDisplayWnd::Decoders decoders;
//   for (int ch = 0; ch < kPlayerChannels; ++ch)
//       decoders[ch] = std::make_unique<COneChWnd>(ch, surface->Tile(ch));
//   controller = std::make_unique<CDisplayWnd>(sink, clock, reader, std::move(decoders),
//                                              surface->EnginePresenter());
//   surface->AttachController(controller.get());
//
// On the way out, destroy the controller (which stops playback) before the surface.
//
// Mouse: a double click or a turn of the wheel is decided on the layout (TileLayout's
// DoubleClickAt and WheelAt) and, when it asks for something, handed to the window as
// areaRequested: show a channel alone, go back to six tiles, zoom a channel in or out.
// The window runs the command (the zoom through ZoomIn, ZoomOut and AimZoom here). A
// right click asks for the context menu; a press in the single-channel layout anchors
// that channel's zoom.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include <QPoint>
#include <QWidget>

#include "display/channel_zoom.h"
#include "display/overlay_wnd.h"
#include "display/renderer_settings.h"
#include "display/tile_layout.h"
#include "display/video_manager4.h"
#include "playback/playback_state.h"
#include "playback/presenter.h"

namespace tavi {

class CDisplayWnd;

class CDisplaySurface final : public QWidget, public Presenter {
    Q_OBJECT
public:
    struct Options {
        RendererSettings renderer = RendererSettings::Read();
        int firstFormat = 0;  // the presenter's first surface format to try (0..3)
        // Where the presenter's OpenGL check comes from; unset: the machine's OpenGL.
        const GlCapabilities* capabilities = nullptr;
    };

    explicit CDisplaySurface(QWidget* parent = nullptr);
    CDisplaySurface(QWidget* parent, const Options& options);
    ~CDisplaySurface() override;

    // The channel's tile, for its decoder.
    VideoTile& Tile(int channel);
    CVideoManager4& TileWidget(int channel) { return *tiles_[channel]; }
    // What the controller tells of the layout: the surface itself.
    Presenter* EnginePresenter() { return this; }
    COverlayWnd& Overlay() { return *presenter_; }
    bool PresenterActive() const { return presenter_->IsActive(); }
    // What draws the pictures, in one line (for messages and logs).
    QString RendererDescription() const;
    // "opengl", "bitmap" or "none" (the tiles count the pictures and draw none).
    const char* RendererName() const;
    bool CountsOnly() const { return countsOnly_; }
    // Pictures of a channel that reached the screen, on whichever path draws them; 0
    // while nothing is drawn. TileWidget(channel).ReceivedPictures() counts the
    // pictures handed to the tile.
    std::uint64_t PicturesShown(int channel) const;

    // Lays the tiles out for the controller's layout; null changes nothing.
    void AttachController(CDisplayWnd* controller);

    // --- Presenter: from the controller (user-interface thread) ------------------------
    void SetLayout(int layoutCode, int selectedChannel) override;

    // --- layout and hit-testing --------------------------------------------------------
    const TileLayout& Layout() const { return layout_; }
    // The shown channel whose tile lies under a point on the screen, or -1.
    int ChannelAtScreen(QPoint globalPos) const;

    // --- zoom: one state, whichever path draws the pictures ----------------------------
    // One zoom step of a channel, on the size of its picture. Nothing before the channel
    // has a picture to zoom on the bitmap path.
    void ZoomIn(int channel);
    void ZoomOut(int channel);
    int ZoomLevel(int channel) const { return zooms_.Level(channel); }
    ChannelZoom Zoom(int channel) const { return zooms_.Get(channel); }
    // Aims the channel's next zoom step at a screen point, or at the middle of what its
    // tile shows; moves its zoomed part by a fraction of its size.
    void AimZoom(int channel, std::optional<QPoint> globalPos);
    void Pan(int channel, double dx, double dy);

signals:
    // A double click or a turn of the wheel asked for something (never kNothing);
    // `globalPos` is where the pointer was on the screen.
    void areaRequested(tavi::AreaRequest request, QPoint globalPos);
    void contextMenuRequested(QPoint globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Places the tiles and tells the presenter, for the layout and the surface's size.
    void ApplyLayout();
    // The size of the picture a zoom step of the channel works on; empty when none.
    QSize PictureSize(int channel);
    void Redraw(int channel);

    ChannelZooms zooms_;  // before the presenter and the tiles, which read it
    TileLayout layout_;
    std::unique_ptr<COverlayWnd> presenter_;
    std::array<CVideoManager4*, kPlayerChannels> tiles_{};  // children
    QString forcedBitmap_;
    bool countsOnly_ = false;  // no video output: the tiles count the pictures
    QString noVideoBy_;
};

}  // namespace tavi

Q_DECLARE_METATYPE(tavi::AreaRequest)
