#include "display/video_manager4.h"

#include <QPainter>
#include <QStaticText>
#include <QThread>

#include "display/osd_fonts.h"
#include "display/overlay_wnd.h"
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

// The tile's label for the caption and time of its last picture.
TileLabel LabelFor(int channel, const std::string& caption, DisplayTime lastTime) {
    TileLabel label;
    label.camera = TileLabel::CameraName(channel, QString::fromStdString(caption));
    if (lastTime != 0) {
        const std::string date = FormatDate(lastTime);
        const std::string time = FormatClockTime(lastTime);
        if (!date.empty() && !time.empty())
            label.dateTime =
                QString::fromStdString(date).replace(QLatin1Char('/'), QLatin1Char('-')) +
                QLatin1Char(' ') + QString::fromStdString(time);
    }
    return label;
}

}  // namespace

CVideoManager4::CVideoManager4(int channelIndex, COverlayWnd* presenter, QWidget* parent,
                               Output output, const ChannelZooms* zooms)
    : QWidget(parent),
      channelIndex_(channelIndex),
      ownZooms_(zooms == nullptr ? std::make_unique<ChannelZooms>() : nullptr),
      zooms_(zooms == nullptr ? ownZooms_.get() : zooms),
      smallFont_(OsdFonts::Small()) {
    if (output == Output::kCountOnly) {
        stage_ = std::make_unique<CountingStage>(channelIndex);
    } else {
        auto screen = std::make_unique<ScreenStage>(channelIndex, presenter, *zooms_);
        screen_ = screen.get();
        stage_ = std::move(screen);
    }
    stage_->SetView(this);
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

CVideoManager4::~CVideoManager4() { stage_->SetView(nullptr); }

// --- from the stage (any thread) -------------------------------------------------------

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

void CVideoManager4::ShowTile(bool visible) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, visible] { setVisible(visible); }, Qt::QueuedConnection);
        return;
    }
    setVisible(visible);
}

// --- user-interface thread -------------------------------------------------------------

void CVideoManager4::Place(const PixelRect& rect) {
    rect_ = rect;
    stage_->SetTileSize(rect.width, rect.height);
    setGeometry(rect.x, rect.y, rect.width, rect.height);
}

QSize CVideoManager4::PictureSize() const {
    int width = 0;
    int height = 0;
    stage_->PictureSize(width, height);
    return width > 0 && height > 0 ? QSize(width, height) : QSize();
}

ChannelZoom CVideoManager4::Zoom() const { return zooms_->Get(channelIndex_); }

QImage CVideoManager4::CaptureImage() const { return StillImage(stage_->LastStill()); }

std::optional<StillPicture> CVideoManager4::TakeCapture() {
    std::optional<StillBgr> still = stage_->TakeCapture();
    if (!still) return std::nullopt;
    QImage image = StillImage(*still);
    if (image.isNull()) return std::nullopt;
    return StillPicture{std::move(image), still->time};
}

void CVideoManager4::SetStretchPictures(bool stretch) {
    if (screen_ != nullptr) screen_->SetStretchPictures(stretch);
}

bool CVideoManager4::StretchesPictures() const {
    return screen_ != nullptr && screen_->StretchesPictures();
}

QString CVideoManager4::StatusText() const {
    if (stage_->Enabled() == 0) return QStringLiteral("DISABLED");
    if (stage_->Signal() == 0) return QStringLiteral("NO SIGNAL");
    return {};
}

TileLabel CVideoManager4::Label() const {
    const TileTexts texts = stage_->Texts();
    TileLabel label = LabelFor(channelIndex_, texts.Caption(), texts.LastTime());
    const int level = Zoom().Level();
    if (level > 0) label.zoom = TileLabel::ZoomText(level);
    return label;
}

void CVideoManager4::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    OnPaint(painter);
}

void CVideoManager4::OnPaint(QPainter& painter) {
    const QString status = StatusText();
    stage_->SetStatusShown(!status.isEmpty());
    labelRect_ = QRect();
    if (!status.isEmpty()) {
        DrawStatus(painter, status);
        return;
    }
    // A counting stage converts nothing to show.
    if (screen_ == nullptr) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // The presenter's view below shows the picture.
    if (screen_->UsesPresenter()) {
        // Became active since the last picture: the area below must show through again.
        if (testAttribute(Qt::WA_OpaquePaintEvent)) {
            setAttribute(Qt::WA_OpaquePaintEvent, false);
            update();
        }
        return;
    }
    TripleBuffer<ScreenStage::Frame>& frames = screen_->Frames();
    if (frames.Acquire()) ++drawn_;
    if (!frames.HasFront()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    DrawFrame(painter, frames.Front());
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

void CVideoManager4::DrawFrame(QPainter& painter, ScreenStage::Frame& frame) {
    // Resized or zoomed since the picture was converted (or never converted for a size):
    // convert it again from the full picture the frame keeps.
    const PixelRect part = screen_->VisiblePart(frame.pictureWidth, frame.pictureHeight);
    const PixelRect& shown = frame.shown;
    const bool stretch = screen_->StretchesPictures();
    if (frame.width != width() || frame.height != height() || frame.stretched != stretch ||
        shown.x != part.x || shown.y != part.y || shown.width != part.width ||
        shown.height != part.height) {
        if (!ScreenStage::Render(frame, width(), height(), part, stretch, paintScaler_)) {
            painter.fillRect(rect(), Qt::black);
            return;
        }
    }
    // The stage's pixels as they are, without a copy.
    const QImage image(reinterpret_cast<const uchar*>(frame.pixels.data()), frame.width,
                       frame.height, qsizetype(frame.width) * 4, QImage::Format_RGB32);
    renderer_.Draw(painter, QPoint(0, 0), image);
    if (!frame.date.empty() || !frame.time.empty()) {
        painter.setFont(smallFont_);
        TwoColourText(painter, 4, 4, dateText_, QString::fromStdString(frame.date));
        TwoColourText(painter, 4, 16, timeText_, QString::fromStdString(frame.time));
    }
    TileLabel label = LabelFor(channelIndex_, frame.caption, frame.lastTime);
    const int level = Zoom().Level();
    if (level > 0) label.zoom = TileLabel::ZoomText(level);
    labelRect_ = DrawTileLabel(painter, rect(), label, kTopLeftTexts);
}

}  // namespace tavi
