#include "display/tile_stage.h"

#include <algorithm>
#include <new>

#include "display/picture_fit.h"
#include "video/bgr_conversion.h"
#include "video/yuv420_layout.h"

namespace tavi {

namespace {

// Readies `dither` for a width x height picture unless it already holds one that size.
// (PrepareBuffer clears the buffer; only a size change pays for that.)
bool Ready(CDither& dither, int width, int height) {
    if (dither.Buffer() != nullptr && dither.Width() == width && dither.Height() == height) {
        return true;
    }
    return dither.PrepareBuffer(width, height);
}

// Fills the parts of a width x height picture outside `box` with black, the tile's
// background.
void FillBars(std::vector<std::uint32_t>& pixels, int width, int height, const PixelRect& box) {
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = pixels.data() + std::size_t(y) * std::size_t(width);
        if (y < box.y || y >= box.y + box.height) {
            std::fill(row, row + width, 0xFF000000u);
            continue;
        }
        std::fill(row, row + box.x, 0xFF000000u);
        std::fill(row + box.x + box.width, row + width, 0xFF000000u);
    }
}

bool HasPicture(const YuvPlanes& planes, int width, int height) {
    return planes.y != nullptr && planes.u != nullptr && planes.v != nullptr && width > 0 &&
           height > 0;
}

}  // namespace

StillBgr MakeStill(const YuvPlanes& planes, int width, int height) {
    return MakeStill(planes, width, height, ProcessBgrForm());
}

StillBgr MakeStill(const YuvPlanes& planes, int width, int height, BgrForm form) {
    StillBgr still;
    if (width <= 0 || height <= 0 || planes.y == nullptr) return still;
    // A picture one pixel wide or high has no chroma to read.
    if (HasChroma(width, height) && (planes.u == nullptr || planes.v == nullptr)) return still;
    try {
        still.bytes.resize(std::size_t(width) * 3 * std::size_t(height));
    } catch (const std::bad_alloc&) {
        return still;  // memory is short: no still
    }
    still.width = width;
    still.height = height;
    ConvertToBgr24(planes, width, height, form, BgrRows{still.bytes.data(), still.Stride()});
    return still;
}

// --- every stage ---------------------------------------------------------------------

TileStage::TileStage(int channel) : channel_(channel) {}

TileStage::~TileStage() = default;

bool TileStage::PrepareBuffer(int, int) { return true; }

void TileStage::NewPicture(const YuvPlanes& planes, const FrameDescriptor& d) {
    ++received_;
    {
        std::lock_guard lock(exchange_);
        texts_.Take(d);
        pictureWidth_ = d.width;
        pictureHeight_ = d.height;
    }
    // The planes stay for a capture while no picture comes; planes without an owner are
    // copied once here, and the screen takes the copy.
    const YuvPlanes kept = lastPlanes_.Keep(planes, d.width, d.height);
    CaptureFrom(kept, d.width, d.height);
    if (HasPicture(kept, d.width, d.height)) Show(kept, d.width, d.height);
}

void TileStage::CaptureFrom(const YuvPlanes& planes, int width, int height) {
    if (CapturePending() == 0 || planes.y == nullptr || width <= 0 || height <= 0) return;
    // The request is served under the exchange lock: a still taken meanwhile ends the
    // request for good, and no picture converted for an earlier request arrives after it.
    std::lock_guard lock(exchange_);
    if (CapturePending() == 0) return;
    SetCapturePending(0);
    StillBgr still = MakeStill(planes, width, height);
    still.time = texts_.LastTime();
    if (!still.IsEmpty()) KeepCaptureLocked(std::move(still));
}

void TileStage::MakeCaptureBitmap() {
    if (CapturePending() == 0) return;
    // The last picture's own planes, whichever way the pictures go to the screen.
    const LastPlanes::Picture last = lastPlanes_.Get();
    StillBgr still = MakeStill(last.planes, last.width, last.height);
    // Without a picture the request stays pending until one comes.
    if (still.IsEmpty()) return;
    std::lock_guard lock(exchange_);
    still.time = texts_.LastTime();
    SetCapturePending(0);
    KeepCaptureLocked(std::move(still));
}

void TileStage::KeepCaptureLocked(StillBgr still) {
    still_ = std::move(still);
    SetCaptureReady(1);
}

std::optional<StillBgr> TileStage::TakeCapture() {
    std::lock_guard lock(exchange_);
    const bool ready = CaptureReady() != 0;
    SetCapturePending(0);
    SetCaptureReady(0);
    if (!ready || still_.IsEmpty()) return std::nullopt;
    return still_;
}

StillBgr TileStage::LastStill() const {
    std::lock_guard lock(exchange_);
    return still_;
}

TileTexts TileStage::Texts() const {
    std::lock_guard lock(exchange_);
    return texts_;
}

void TileStage::PictureSize(int& width, int& height) const {
    std::lock_guard lock(exchange_);
    width = pictureWidth_;
    height = pictureHeight_;
}

void TileStage::SetTileSize(int width, int height) {
    std::lock_guard lock(exchange_);
    tileWidth_ = width;
    tileHeight_ = height;
}

void TileStage::TileSize(int& width, int& height) const {
    std::lock_guard lock(exchange_);
    width = tileWidth_;
    height = tileHeight_;
}

void TileStage::SetVisible(bool visible) {
    onScreen_ = visible;
    if (view_ != nullptr) view_->ShowTile(visible);
}

void TileStage::Invalidate() { RequestRepaint(); }

void TileStage::RequestRepaint() {
    if (view_ != nullptr) view_->RequestRepaint();
}

// --- the screen's stage --------------------------------------------------------------

ScreenStage::ScreenStage(int channel, ChannelPresenter* presenter, const ChannelZooms& zooms)
    : TileStage(channel), presenter_(presenter), zooms_(zooms) {}

bool ScreenStage::UsesPresenter() const { return presenter_ != nullptr && presenter_->IsActive(); }

void ScreenStage::SetStretchPictures(bool stretch) {
    stretch_ = stretch;
    Invalidate();
}

void ScreenStage::Show(const YuvPlanes& planes, int width, int height) {
    if (UsesPresenter()) {
        PresentThroughPresenter(planes, width, height);
    } else {
        ConvertForBitmapPath(planes, width, height);
    }
}

void ScreenStage::PresentThroughPresenter(const YuvPlanes& planes, int width, int height) {
    if (!OnScreen()) return;
    // Pictures again after a status text: the widget must clear it to let them through.
    if (StatusShown()) RequestRepaint();
    std::lock_guard presenting(presenter_->PresentationLock());
    if (TakesPlanes(presenter_->Format())) {
        presenter_->PresentChannel(Channel(), planes, width, height);
        CountConverted();
    } else if (Ready(conversion_, width, height)) {
        if (const std::uint8_t* packed = conversion_.ConvertYuy2(planes, width, height)) {
            presenter_->PresentChannel(Channel(), packed, width, height);
            CountConverted();
        }
    }
    // The presenter draws the texts with every picture; they change once a second.
    std::lock_guard lock(ExchangeLock());
    TileTexts& texts = TextsLocked();
    if (texts.TimeChanged()) {
        OsdTexts osd;
        osd.caption = texts.Caption();
        osd.date = texts.Date();
        osd.timeLine = texts.ShownTime();
        osd.currentTime = texts.CurrentTime();
        osd.voltage = texts.Voltage();
        presenter_->SetOsdTexts(Channel(), osd);
        texts.MarkShown();
    }
}

void ScreenStage::ConvertForBitmapPath(const YuvPlanes& planes, int width, int height) {
    // The full picture stays with the frame for repaints at another size; only planes
    // that are kept (NewPicture gives them an owner) can stay.
    if (!planes.owner) return;
    Frame& frame = frames_.Back();
    frame.source = planes;
    frame.pictureWidth = width;
    frame.pictureHeight = height;
    int tileWidth = 0;
    int tileHeight = 0;
    TileSize(tileWidth, tileHeight);
    if (tileWidth <= 0 || tileHeight <= 0 ||
        !Render(frame, tileWidth, tileHeight, VisiblePart(width, height), stretch_, scaler_)) {
        frame.width = 0;  // the paint converts it for the size it has then
        frame.height = 0;
    } else {
        CountConverted();
    }
    {
        std::lock_guard lock(ExchangeLock());
        TileTexts& texts = TextsLocked();
        // The bitmap path shows date and time on the small tiles only.
        if (Channel() >= 2) {
            frame.date = texts.Date();
            frame.time = texts.CurrentTime();
        } else {
            frame.date.clear();
            frame.time.clear();
        }
        frame.caption = texts.Caption();
        frame.lastTime = texts.LastTime();
        texts.MarkShown();
    }
    frames_.Publish();
    RequestRepaint();
}

PixelRect ScreenStage::VisiblePart(int width, int height) const {
    return zooms_.VisibleSource(Channel(), width, height);
}

bool ScreenStage::Render(Frame& frame, int width, int height, const PixelRect& part, bool stretch,
                         Rgb32Scaler& scaler) {
    if (frame.source.y == nullptr || width <= 0 || height <= 0) return false;
    // New pixels only when the size changes; they are not cleared, every one is written.
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (frame.pixels.size() != count) frame.pixels.resize(count);
    // The part shown keeps its shape inside the tile, with bars of the background.
    const PixelRect box = FitPicture(part.width, part.height, width, height, stretch);
    const int stride = width * 4;
    std::uint8_t* at = reinterpret_cast<std::uint8_t*>(frame.pixels.data()) +
                       std::size_t(box.y) * std::size_t(stride) + std::size_t(box.x) * 4;
    if (!scaler.Convert(frame.source, frame.pictureWidth, frame.pictureHeight, part, at, stride,
                        box.width, box.height)) {
        frame.width = 0;
        frame.height = 0;
        return false;
    }
    if (box.width != width || box.height != height) FillBars(frame.pixels, width, height, box);
    frame.width = width;
    frame.height = height;
    frame.stretched = stretch;
    frame.shown = part;
    return true;
}

// --- the counting stage --------------------------------------------------------------

void CountingStage::Show(const YuvPlanes&, int, int) {
    // Nothing to convert or draw; pictures again after a status text: the widget clears it.
    if (StatusShown()) RequestRepaint();
}

}  // namespace tavi
