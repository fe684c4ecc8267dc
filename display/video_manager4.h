#pragma once
// `CVideoManager4`: one channel's video tile. A child widget of the playback area,
// placed by the controller's layout, that shows the channel's last picture scaled to
// the tile with its on-screen texts, or "DISABLED" / "NO SIGNAL" on black while the
// recorder reports the channel off or without a signal. It also keeps a still picture
// for image capture.
//
// Pictures reach the screen one of two ways. While the shared presenter is active the
// tile hands each picture to it (the presenter's view lies under the tile, which then
// paints nothing but the status texts). Otherwise the tile converts each picture once,
// on the play thread, straight to the tile's size in the 32-bit pixels the painter copies
// as they are, and paints the newest finished picture 1:1. It keeps the full-size planes
// of that picture (without copying them when the decoder hands them on with an owner):
// a paint at another size or zoom converts them again. A capture converts the last
// picture's planes, on either path, in one pass to the full-size 24-bit BGR still picture
// (top row first), the only time that picture is made.
//
// A tile made to count only (the renderer "none") takes every picture as the others do
// and keeps the planes of the last one for a capture, but converts and draws none: it
// paints black under its status texts, and no picture reaches the presenter.
//
// Threads: the decoder calls PrepareBuffer and NewPicture on the play thread, which
// never waits for the user-interface thread: finished pictures are handed over through
// a three-slot exchange and the repaint is requested with a queued call. Place,
// SetVisible and the zoom run on the user-interface thread; Invalidate on any thread.
// MakeCaptureBitmap() (no picture) runs on the user-interface thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include <QFont>
#include <QImage>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include "display/channel_zoom.h"
#include "display/last_planes.h"
#include "display/still_picture.h"
#include "display/tile_label.h"
#include "display/tile_texts.h"
#include "display/triple_buffer.h"
#include "display/video_renderer.h"
#include "playback/video_tile.h"
#include "store/frame_descriptor.h"
#include "store/yuv_planes.h"
#include "video/dither.h"
#include "video/rgb32_scaler.h"

namespace tavi {

class COverlayWnd;

class CVideoManager4 final : public QWidget, public VideoTile {
    Q_OBJECT
public:
    // What the tile does with the pictures it is handed.
    enum class Output {
        kScreen,     // shows them, through the presenter or on its own bitmap path
        kCountOnly,  // counts them and keeps the last for a capture; converts nothing
    };

    // `presenter` may be null (bitmap path only); it must outlive the tile.
    CVideoManager4(int channelIndex, COverlayWnd* presenter, QWidget* parent,
                   Output output = Output::kScreen);
    ~CVideoManager4() override;

    int ChannelIndex() const { return channelIndex_; }

    // --- VideoTile -------------------------------------------------------------------
    bool PrepareBuffer(int width, int height) override;
    void NewPicture(const YuvPlanes& planes, const FrameDescriptor& d) override;
    void Place(const PixelRect& rect) override;
    void SetVisible(bool visible) override;
    void Invalidate() override;
    void MakeCaptureBitmap() override;

    // Converts and presents a picture (play thread). The tile-size picture shows the
    // tile's zoom as it is at that moment.
    void DrawPicture(const YuvPlanes& planes, int width, int height);
    // Takes the still picture from `planes` when a capture is pending (play thread).
    void MakeCaptureBitmap(const YuvPlanes& planes);

    // --- capture (user-interface thread) ---------------------------------------------
    // The last still picture (top row first), or a null image.
    QImage CaptureImage() const;
    // Hands over the still picture of the last capture request, once, and ends the
    // request: empty when no picture was ready. Atomic with respect to a capture the
    // play thread completes at the same moment.
    std::optional<StillPicture> TakeCapture();

    // --- zoom on the bitmap path (user-interface thread) -----------------------------
    void SetZoomAnchor(int x, int y);
    // Aims the next zoom step at (x, y) of the tile, or at its centre when `centre`.
    void AimZoom(int x, int y, bool centre);
    void ZoomIn();
    void ZoomOut();
    // Moves the zoomed part by a fraction of its own size (-1 to 1 each way).
    void Pan(double dx, double dy);
    ChannelZoom Zoom() const;

    // --- picture shape (any thread) ---------------------------------------------------
    // Pictures keep their shape, with bars of the tile's background, unless stretched
    // over the whole tile.
    void SetStretchPictures(bool stretch);
    bool StretchesPictures() const { return stretch_.load(); }
    // The label the tile shows now (camera, recording time, zoom).
    TileLabel Label() const;
    // Where the last paint put the label, in tile coordinates; empty when none.
    QRect LabelRect() const { return labelRect_; }

    // --- observation -----------------------------------------------------------------
    PixelRect Rect() const;
    // The texts as the last picture left them.
    TileTexts Texts() const;
    // Pictures the decoder handed to the tile.
    std::uint64_t ReceivedPictures() const { return received_.load(); }
    // Pictures of this tile that reached the screen on the bitmap path.
    std::uint64_t DrawnPictures() const { return drawn_.load(); }
    // Pictures the play thread converted for the screen: to the tile's size on the
    // bitmap path, into the presenter's surface otherwise.
    std::uint64_t ConvertedPictures() const { return converted_.load(); }
    // Whether the next picture goes through the presenter.
    bool UsesPresenter() const;
    bool CountsOnly() const { return output_ == Output::kCountOnly; }

    // The status text a paint shows now, or an empty string.
    QString StatusText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // One finished picture of the bitmap path with the texts drawn over it.
    struct Frame {
        QImage image;            // what the tile shows, at the tile's size, or null
        PixelRect shown;         // the part of the picture `image` shows
        bool stretched = false;  // `image` was stretched over the tile
        YuvPlanes source;        // the full-size picture, kept for repaints
        int width = 0;           // size of the full picture
        int height = 0;
        QString date;
        QString time;
        TileLabel label;
    };

    void OnPaint(QPainter& painter);
    void DrawStatus(QPainter& painter, const QString& text);
    void DrawFrame(QPainter& painter, Frame& frame);
    // The part of a width x height picture the zoom shows now (any thread).
    PixelRect VisiblePart(int width, int height) const;
    // Fills frame.image for `size` from the frame's full picture; false when it cannot.
    static bool Render(Frame& frame, const QSize& size, const PixelRect& part, bool stretch,
                       Rgb32Scaler& scaler);
    void PresentThroughPresenter(const YuvPlanes& planes, int width, int height);
    void ConvertForBitmapPath(const YuvPlanes& planes, int width, int height);
    void KeepWithoutShowing(const YuvPlanes& planes, int width, int height);
    void RequestRepaint();
    // Keeps the still for TakeCapture; the caller holds captureLock_.
    void KeepCapture(QImage still, DisplayTime time);
    // Time of the last picture (any thread).
    DisplayTime LastTime() const;

    const int channelIndex_;
    COverlayWnd* presenter_;
    const Output output_;
    CVideoRenderer renderer_;

    // Play thread: the conversion buffer for packed pictures, made when one is first
    // needed; the tile-size conversion.
    CDither conversion_;
    Rgb32Scaler scaler_;
    int width_ = 0;  // size of the last picture
    int height_ = 0;

    mutable std::mutex textLock_;
    TileTexts texts_;

    TripleBuffer<Frame> frames_;
    std::atomic<bool> repaintQueued_{false};
    std::atomic<bool> onScreen_{false};
    std::atomic<bool> statusShown_{false};  // the last paint showed a status text
    std::atomic<bool> stretch_{false};
    QRect labelRect_;  // user-interface thread
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> drawn_{0};
    std::atomic<std::uint64_t> converted_{0};

    // The last picture's planes, for a capture while no picture comes.
    LastPlanes lastPlanes_;
    // Guards the still picture and the hand-over of captureReady with it.
    mutable std::mutex captureLock_;
    QImage captureImage_;
    DisplayTime captureTime_ = 0;

    mutable std::mutex rectLock_;
    PixelRect rect_;

    // User-interface thread: conversion for repaints at another size or zoom; the date
    // and time as last laid out.
    Rgb32Scaler paintScaler_;
    const QFont smallFont_;
    QStaticText dateText_;
    QStaticText timeText_;
    mutable std::mutex zoomLock_;  // the play thread reads the zoom for each picture
    ChannelZoom zoom_;
};

}  // namespace tavi
