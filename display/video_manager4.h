#pragma once
// `CVideoManager4`: one channel's video tile on the screen, a thin painting widget over
// the channel's play-thread stage (display/tile_stage.h), which is what the engine's
// decoder hands its pictures to (Stage()). A child widget of the playback area, placed by
// the display surface's layout, that shows the channel's last picture scaled to the tile
// with its on-screen texts and label, or "DISABLED" / "NO SIGNAL" on black while the
// recorder reports the channel off or without a signal.
//
// While the shared presenter is active its view lies under the tile, which then paints
// nothing but the status texts. On the bitmap path the tile paints the newest picture
// the stage converted to its size 1:1; a paint at another size or zoom converts the
// picture's full-size planes again. A tile on a counting stage (the renderer "none")
// paints black under its status texts.
//
// Threads: the stage runs on the play thread and asks for repaints through the tile,
// which queues them; everything else here runs on the user-interface thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include <QFont>
#include <QImage>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include "base/rect.h"
#include "base/yuv_planes.h"
#include "display/channel_zoom.h"
#include "display/still_picture.h"
#include "display/tile_label.h"
#include "display/tile_stage.h"
#include "display/tile_texts.h"
#include "display/video_renderer.h"
#include "store/frame_descriptor.h"
#include "video/dither.h"
#include "video/rgb32_scaler.h"
#include "video/video_tile.h"

namespace tavi {

class COverlayWnd;

class CVideoManager4 final : public QWidget, private TileView {
    Q_OBJECT
public:
    // What the tile does with the pictures it is handed.
    enum class Output {
        kScreen,     // shows them, through the presenter or on its own bitmap path
        kCountOnly,  // counts them and keeps the last for a capture; converts nothing
    };

    // `presenter` may be null (bitmap path only); it must outlive the tile. `zooms`:
    // the zoom state to show, which must outlive the tile; null: one of the tile's own
    // (for a tile used alone).
    CVideoManager4(int channelIndex, COverlayWnd* presenter, QWidget* parent,
                   Output output = Output::kScreen, const ChannelZooms* zooms = nullptr);
    ~CVideoManager4() override;

    int ChannelIndex() const { return channelIndex_; }
    // The channel's stage: the engine's VideoTile.
    TileStage& Stage() { return *stage_; }

    // --- from the display surface -----------------------------------------------------
    // Stores the tile's rectangle in the playback area and moves the tile there.
    void Place(const PixelRect& rect);
    PixelRect Rect() const { return rect_; }
    // The size of the last picture; empty before the first (what a zoom step works on,
    // on the bitmap path).
    QSize PictureSize() const;
    // The channel's zoom as it is now.
    ChannelZoom Zoom() const;

    // --- capture -------------------------------------------------------------------------
    // The last still picture (top row first), or a null image.
    QImage CaptureImage() const;
    // Hands over the still picture of the last capture request, once, and ends the
    // request: empty when no picture was ready.
    std::optional<StillPicture> TakeCapture();

    // --- picture shape -------------------------------------------------------------------
    // Pictures keep their shape, with bars of the tile's background, unless stretched
    // over the whole tile.
    void SetStretchPictures(bool stretch);
    bool StretchesPictures() const;
    // The label the tile shows now (camera, recording time, zoom).
    TileLabel Label() const;
    // Where the last paint put the label, in tile coordinates; empty when none.
    QRect LabelRect() const { return labelRect_; }

    // --- observation ---------------------------------------------------------------------
    // The texts as the last picture left them.
    TileTexts Texts() const { return stage_->Texts(); }
    // Pictures the decoder handed to the tile.
    std::uint64_t ReceivedPictures() const { return stage_->ReceivedPictures(); }
    // Pictures of this tile that reached the screen on the bitmap path.
    std::uint64_t DrawnPictures() const { return drawn_.load(); }
    // Pictures the play thread converted for the screen: to the tile's size on the
    // bitmap path, into the presenter's surface otherwise.
    std::uint64_t ConvertedPictures() const { return stage_->ConvertedPictures(); }
    // Whether the next picture goes through the presenter.
    bool UsesPresenter() const { return screen_ != nullptr && screen_->UsesPresenter(); }
    bool CountsOnly() const { return screen_ == nullptr; }

    // The status text a paint shows now, or an empty string.
    QString StatusText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // TileView, from the stage on any thread.
    void RequestRepaint() override;
    void ShowTile(bool visible) override;

    void OnPaint(QPainter& painter);
    void DrawStatus(QPainter& painter, const QString& text);
    void DrawFrame(QPainter& painter, ScreenStage::Frame& frame);

    const int channelIndex_;
    std::unique_ptr<ChannelZooms> ownZooms_;  // when none was given
    const ChannelZooms* zooms_;
    std::unique_ptr<TileStage> stage_;
    ScreenStage* screen_ = nullptr;  // the stage when it shows pictures; null: counting
    CVideoRenderer renderer_;

    std::atomic<bool> repaintQueued_{false};
    std::atomic<std::uint64_t> drawn_{0};
    PixelRect rect_;
    QRect labelRect_;
    // Conversion for repaints at another size or zoom; the date and time as last laid
    // out.
    Rgb32Scaler paintScaler_;
    const QFont smallFont_;
    QStaticText dateText_;
    QStaticText timeText_;
};

}  // namespace tavi
