#include "display/video_manager4.h"

#include <algorithm>

#include <QPainter>
#include <QStaticText>
#include <QThread>

#include "display/osd_fonts.h"
#include "display/overlay_wnd.h"
#include "display/picture_fit.h"
#include "display/still_image.h"

namespace tavi {

namespace {

// Draws a text with its cell's top-left corner at (x, y), white, then black one pixel
// down and right. The text keeps its layout between paints (it changes once a second
// while the tile paints 30 times a second).
void TwoColourText(QPainter& painter, int x, int y, QStaticText& kept, const QString& text) {
    if (kept.text() != text) kept.setText(text);
    painter.setPen(QColor(255, 255, 255));
    painter.drawStaticText(x, y, kept);
    painter.setPen(QColor(0, 0, 0));
    painter.drawStaticText(x + 1, y + 1, kept);
}

// Readies `dither` for a width x height picture unless it already holds one that size.
// (PrepareBuffer clears the buffer; only a size change pays for that.)
bool Ready(CDither& dither, int width, int height) {
    if (dither.Buffer() != nullptr && dither.Width() == width && dither.Height() == height) {
        return true;
    }
    return dither.PrepareBuffer(width, height);
}

// Fills the parts of a 32-bit image outside `box` with black, the tile's background.
void FillBars(QImage& image, const PixelRect& box) {
    const int w = image.width();
    const int h = image.height();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        if (y < box.y || y >= box.y + box.height) {
            std::fill(row, row + w, 0xFF000000u);
            continue;
        }
        std::fill(row, row + box.x, 0xFF000000u);
        std::fill(row + box.x + box.width, row + w, 0xFF000000u);
    }
}

// The tile's label for the texts of its last picture.
TileLabel LabelFor(int channel, const TileTexts& texts) {
    TileLabel label;
    label.camera = TileLabel::CameraName(channel, QString::fromStdString(texts.Caption()));
    if (texts.LastTime() != 0) {
        const std::string date = FormatDate(texts.LastTime());
        const std::string time = FormatClockTime(texts.LastTime());
        if (!date.empty() && !time.empty())
            label.dateTime =
                QString::fromStdString(date).replace(QLatin1Char('/'), QLatin1Char('-')) +
                QLatin1Char(' ') + QString::fromStdString(time);
    }
    return label;
}

}  // namespace

CVideoManager4::CVideoManager4(int channelIndex, COverlayWnd* presenter, QWidget* parent,
                               Output output)
    : QWidget(parent),
      channelIndex_(channelIndex),
      presenter_(presenter),
      output_(output),
      smallFont_(OsdFonts::Small()) {
    dateText_.setTextFormat(Qt::PlainText);
    timeText_.setTextFormat(Qt::PlainText);
    setObjectName(QStringLiteral("Video Window %1").arg(channelIndex + 1));
    // Clicks and the wheel belong to the playback area, which routes them by position.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Under the presenter the tile stays see-through except for its status texts.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    hide();
}

CVideoManager4::~CVideoManager4() = default;

bool CVideoManager4::UsesPresenter() const {
    return !CountsOnly() && presenter_ != nullptr && presenter_->IsActive();
}

// --- play thread ---------------------------------------------------------------------

bool CVideoManager4::PrepareBuffer(int, int) {
    // Nothing to do yet: the buffers are readied for the size of the picture that first
    // needs them (a packed picture), not zeroed ahead of every size change.
    return true;
}

void CVideoManager4::NewPicture(const YuvPlanes& planes, const FrameDescriptor& d) {
    ++received_;
    {
        std::lock_guard lock(textLock_);
        texts_.Take(d);
    }
    width_ = d.width;
    height_ = d.height;
    // The planes stay for a capture while no picture comes; planes without an owner are
    // copied once here, and the drawing takes the copy.
    const YuvPlanes kept = lastPlanes_.Keep(planes, width_, height_);
    MakeCaptureBitmap(kept);
    DrawPicture(kept, width_, height_);
}

void CVideoManager4::DrawPicture(const YuvPlanes& planes, int width, int height) {
    if (planes.y == nullptr || planes.u == nullptr || planes.v == nullptr || width <= 0 ||
        height <= 0) {
        return;
    }
    if (CountsOnly()) {
        KeepWithoutShowing(planes, width, height);
    } else if (UsesPresenter()) {
        PresentThroughPresenter(planes, width, height);
    } else {
        ConvertForBitmapPath(planes, width, height);
    }
}

void CVideoManager4::PresentThroughPresenter(const YuvPlanes& planes, int width, int height) {
    if (!onScreen_) return;
    // Pictures again after a status text: the tile must clear it to let them through.
    if (statusShown_) RequestRepaint();
    std::lock_guard presenting(presenter_->PresentationLock());
    if (TakesPlanes(presenter_->Format())) {
        presenter_->PresentChannel(channelIndex_, planes, width, height);
        ++converted_;
    } else if (Ready(conversion_, width, height)) {
        if (const std::uint8_t* packed = conversion_.ConvertYuy2(planes, width, height)) {
            presenter_->PresentChannel(channelIndex_, packed, width, height);
            ++converted_;
        }
    }
    // The presenter draws the texts with every picture; they change once a second.
    std::lock_guard lock(textLock_);
    if (texts_.TimeChanged()) {
        OsdTexts osd;
        osd.caption = texts_.Caption();
        osd.date = texts_.Date();
        osd.timeLine = texts_.ShownTime();
        osd.currentTime = texts_.CurrentTime();
        osd.voltage = texts_.Voltage();
        presenter_->SetOsdTexts(channelIndex_, osd);
        texts_.MarkShown();
    }
}

void CVideoManager4::ConvertForBitmapPath(const YuvPlanes& planes, int width, int height) {
    // The full picture stays with the frame for repaints at another size; only planes
    // that are kept (NewPicture gives them an owner) can stay.
    if (!planes.owner) return;
    Frame& frame = frames_.Back();
    frame.source = planes;
    frame.width = width;
    frame.height = height;
    const PixelRect tile = Rect();
    if (tile.width <= 0 || tile.height <= 0 ||
        !Render(frame, QSize(tile.width, tile.height), VisiblePart(width, height), stretch_,
                scaler_)) {
        frame.image = QImage();  // the paint converts it for the size it has then
    } else {
        ++converted_;
    }
    {
        std::lock_guard lock(textLock_);
        // The bitmap path shows date and time on the small tiles only.
        if (channelIndex_ >= 2) {
            frame.date = QString::fromStdString(texts_.Date());
            frame.time = QString::fromStdString(texts_.CurrentTime());
        } else {
            frame.date.clear();
            frame.time.clear();
        }
        frame.label = LabelFor(channelIndex_, texts_);
        texts_.MarkShown();
    }
    frames_.Publish();
    RequestRepaint();
}

void CVideoManager4::KeepWithoutShowing(const YuvPlanes& planes, int width, int height) {
    // Published as the bitmap path publishes it, so that zooming knows the picture's size.
    if (!planes.owner) return;
    Frame& frame = frames_.Back();
    frame.source = planes;
    frame.width = width;
    frame.height = height;
    frames_.Publish();
    // Pictures again after a status text: the tile clears it.
    if (statusShown_) RequestRepaint();
}

bool CVideoManager4::Render(Frame& frame, const QSize& size, const PixelRect& part, bool stretch,
                            Rgb32Scaler& scaler) {
    if (frame.source.y == nullptr || size.isEmpty()) return false;
    // A new image only when the size changes; it is not cleared, every pixel is written.
    if (frame.image.size() != size || frame.image.format() != QImage::Format_RGB32) {
        frame.image = QImage(size, QImage::Format_RGB32);
        if (frame.image.isNull()) return false;
    }
    // The part shown keeps its shape inside the tile, with bars of the background.
    const PixelRect box = FitPicture(part.width, part.height, size.width(), size.height(), stretch);
    const int stride = int(frame.image.bytesPerLine());
    std::uint8_t* at =
        frame.image.bits() + std::size_t(box.y) * std::size_t(stride) + std::size_t(box.x) * 4;
    if (!scaler.Convert(frame.source, frame.width, frame.height, part, at, stride, box.width,
                        box.height)) {
        return false;
    }
    if (box.width != size.width() || box.height != size.height()) FillBars(frame.image, box);
    frame.stretched = stretch;
    frame.shown = part;
    return true;
}

PixelRect CVideoManager4::VisiblePart(int width, int height) const {
    std::lock_guard lock(zoomLock_);
    return zoom_.VisibleSource(width, height);
}

void CVideoManager4::MakeCaptureBitmap(const YuvPlanes& planes) {
    if (CapturePending() == 0 || planes.y == nullptr || width_ <= 0 || height_ <= 0) return;
    const DisplayTime time = LastTime();
    // The request is served under the hand-over lock: a still taken meanwhile ends the
    // request for good, and no picture converted for an earlier request arrives after it.
    std::lock_guard lock(captureLock_);
    if (CapturePending() == 0) return;
    SetCapturePending(0);
    QImage still = StillImage(planes, width_, height_);
    if (!still.isNull()) KeepCapture(std::move(still), time);
}

void CVideoManager4::KeepCapture(QImage still, DisplayTime time) {
    captureImage_ = std::move(still);
    captureTime_ = time;
    SetCaptureReady(1);
}

DisplayTime CVideoManager4::LastTime() const {
    std::lock_guard lock(textLock_);
    return texts_.LastTime();
}

void CVideoManager4::RequestRepaint() {
    if (repaintQueued_.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            repaintQueued_ = false;
            // On the bitmap path the tile covers itself with every paint, so the area below
            // need not be painted first; under the presenter it must stay see-through.
            setAttribute(Qt::WA_OpaquePaintEvent, !UsesPresenter());
            update();
        },
        Qt::QueuedConnection);
}

// --- user-interface thread -----------------------------------------------------------

void CVideoManager4::MakeCaptureBitmap() {
    if (CapturePending() == 0) return;
    // The last picture's own planes, on either presentation path.
    const LastPlanes::Picture last = lastPlanes_.Get();
    QImage still = StillImage(last.planes, last.width, last.height);
    // Without a picture the request stays pending until one comes.
    if (still.isNull()) return;
    const DisplayTime time = LastTime();
    std::lock_guard lock(captureLock_);
    SetCapturePending(0);
    KeepCapture(std::move(still), time);
}

QImage CVideoManager4::CaptureImage() const {
    std::lock_guard lock(captureLock_);
    return captureImage_;
}

std::optional<StillPicture> CVideoManager4::TakeCapture() {
    std::lock_guard lock(captureLock_);
    const bool ready = CaptureReady() != 0;
    SetCapturePending(0);
    SetCaptureReady(0);
    if (!ready || captureImage_.isNull()) return std::nullopt;
    return StillPicture{captureImage_, captureTime_};
}

void CVideoManager4::Place(const PixelRect& rect) {
    {
        std::lock_guard lock(rectLock_);
        rect_ = rect;
    }
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, rect] { Place(rect); }, Qt::QueuedConnection);
        return;
    }
    setGeometry(rect.x, rect.y, rect.width, rect.height);
}

void CVideoManager4::SetVisible(bool visible) {
    onScreen_ = visible;
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, visible] { setVisible(visible); }, Qt::QueuedConnection);
        return;
    }
    setVisible(visible);
}

void CVideoManager4::Invalidate() { RequestRepaint(); }

PixelRect CVideoManager4::Rect() const {
    std::lock_guard lock(rectLock_);
    return rect_;
}

TileTexts CVideoManager4::Texts() const {
    std::lock_guard lock(textLock_);
    return texts_;
}

QString CVideoManager4::StatusText() const {
    if (Enabled() == 0) return QStringLiteral("DISABLED");
    if (Signal() == 0) return QStringLiteral("NO SIGNAL");
    return {};
}

void CVideoManager4::SetZoomAnchor(int x, int y) {
    std::lock_guard lock(zoomLock_);
    zoom_.SetAnchor(x, y, PixelRect{0, 0, width(), height()});
}

void CVideoManager4::ZoomIn() {
    frames_.Acquire();
    if (!frames_.HasFront()) return;
    {
        std::lock_guard lock(zoomLock_);
        zoom_.ZoomIn(frames_.Front().width, frames_.Front().height);
    }
    update();
}

void CVideoManager4::ZoomOut() {
    frames_.Acquire();
    if (!frames_.HasFront()) return;
    {
        std::lock_guard lock(zoomLock_);
        zoom_.ZoomOut(frames_.Front().width, frames_.Front().height);
    }
    update();
}

void CVideoManager4::AimZoom(int x, int y, bool centre) {
    frames_.Acquire();
    if (!frames_.HasFront()) return;
    if (centre) {
        x = width() / 2;
        y = height() / 2;
    }
    std::lock_guard lock(zoomLock_);
    zoom_.AimAt(x, y, PixelRect{0, 0, width(), height()}, frames_.Front().width,
                frames_.Front().height);
}

void CVideoManager4::Pan(double dx, double dy) {
    frames_.Acquire();
    if (!frames_.HasFront()) return;
    {
        std::lock_guard lock(zoomLock_);
        zoom_.Pan(dx, dy, frames_.Front().width, frames_.Front().height);
    }
    update();
}

ChannelZoom CVideoManager4::Zoom() const {
    std::lock_guard lock(zoomLock_);
    return zoom_;
}

void CVideoManager4::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    OnPaint(painter);
}

void CVideoManager4::OnPaint(QPainter& painter) {
    const QString status = StatusText();
    statusShown_ = !status.isEmpty();
    labelRect_ = QRect();
    if (!status.isEmpty()) {
        DrawStatus(painter, status);
        return;
    }
    // The presenter's view below shows the picture.
    if (UsesPresenter()) {
        // Became active since the last picture: the area below must show through again.
        if (testAttribute(Qt::WA_OpaquePaintEvent)) {
            setAttribute(Qt::WA_OpaquePaintEvent, false);
            update();
        }
        return;
    }
    if (CountsOnly()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    if (frames_.Acquire()) ++drawn_;
    if (!frames_.HasFront()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    DrawFrame(painter, frames_.Front());
}

void CVideoManager4::DrawStatus(QPainter& painter, const QString& text) {
    painter.fillRect(rect(), Qt::black);
    painter.setFont(OsdFonts::Status());
    painter.setPen(QColor(255, 255, 255));
    const int cx = width() / 2;
    const int cy = height() / 2;
    painter.drawText(QRect(cx - 50, cy - 15, 100, 25),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
}

void CVideoManager4::DrawFrame(QPainter& painter, Frame& frame) {
    // Resized or zoomed since the picture was converted (or never converted for a size):
    // convert it again from the full picture the frame keeps.
    const PixelRect part = VisiblePart(frame.width, frame.height);
    const PixelRect& shown = frame.shown;
    if (frame.image.size() != size() || frame.stretched != stretch_ || shown.x != part.x ||
        shown.y != part.y || shown.width != part.width || shown.height != part.height) {
        if (!Render(frame, size(), part, stretch_, paintScaler_)) {
            painter.fillRect(rect(), Qt::black);
            return;
        }
    }
    renderer_.Draw(painter, QPoint(0, 0), frame.image);
    if (!frame.date.isEmpty() || !frame.time.isEmpty()) {
        painter.setFont(smallFont_);
        TwoColourText(painter, 4, 4, dateText_, frame.date);
        TwoColourText(painter, 4, 16, timeText_, frame.time);
    }
    TileLabel label = frame.label;
    const int level = Zoom().Level();
    if (level > 0) label.zoom = TileLabel::ZoomText(level);
    labelRect_ = DrawTileLabel(painter, rect(), label, kTopLeftTexts);
}

void CVideoManager4::SetStretchPictures(bool stretch) {
    stretch_ = stretch;
    Invalidate();
}

TileLabel CVideoManager4::Label() const {
    TileLabel label;
    {
        std::lock_guard lock(textLock_);
        label = LabelFor(channelIndex_, texts_);
    }
    const int level = Zoom().Level();
    if (level > 0) label.zoom = TileLabel::ZoomText(level);
    return label;
}

}  // namespace tavi
