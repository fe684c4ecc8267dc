/*
 * Lays out the channel tiles in one widget, chooses how pictures reach the screen and turns mouse
 * input into zoom anchors and signals. The constructor either opens the shared presenter, leaves
 * it unopened so that the tiles draw, or has pictures only counted. Later calls ask the presenter
 * whether it is active and go to it or to the tile accordingly. Layout changes and resizes meet in
 * ApplyLayout, which places the tiles and then informs the presenter. Zoom steps need a known
 * picture size, change the shared zoom state and schedule a redraw.
 */
#include "display/display_surface.h"

#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QWheelEvent>

#include "playback/display_wnd.h"

namespace tavi {

CDisplaySurface::CDisplaySurface(QWidget* parent) : CDisplaySurface(parent, Options{}) {}

CDisplaySurface::CDisplaySurface(QWidget* parent, const Options& options)
    : QWidget(parent), presenter_(std::make_unique<COverlayWnd>(&zooms_)) {
    // Qt no longer clears the background with this attribute, so paintEvent has to fill all it is
    // asked to paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // Counting only wins over a forced bitmap path when both are set. In either case the presenter
    // exists but is not opened here, and the text naming what forced the choice is kept for
    // RendererDescription.
    if (options.renderer.noVideo) {
        countsOnly_ = true;
        noVideoBy_ = options.renderer.forcedBy;
    } else if (options.renderer.forceBitmap) {
        forcedBitmap_ = options.renderer.forcedBy;
    } else {
        const COverlayWnd::Options open{options.renderer.overlayOption, options.firstFormat,
                                        options.renderer.forceOpenGl};
        presenter_->SetStretchPictures(options.renderer.stretchPictures);
        if (options.capabilities != nullptr) {
            presenter_->OpenPresenter(this, open, *options.capabilities);
        } else {
            presenter_->OpenPresenter(this, open);
        }
    }
    const auto output = options.renderer.noVideo ? CVideoManager4::Output::kCountOnly
                                                 : CVideoManager4::Output::kScreen;
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        // The tile is a child of this widget and keeps working with the presenter and zoom state
        // owned here, so both must outlive it.
        tiles_[ch] = new CVideoManager4(ch, presenter_.get(), this, output, &zooms_);
        tiles_[ch]->SetStretchPictures(options.renderer.stretchPictures);
    }
    // The surface fills the widget it is put into, whatever size that takes.
    if (parent != nullptr) {
        setGeometry(parent->rect());
        // A child widget gets no event when its parent is resized, so the parent's events are
        // watched. The setGeometry call in the filter then leads to resizeEvent and a new layout.
        parent->installEventFilter(this);
    }
}

bool CDisplaySurface::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    // The resize is only observed; passing it on lets the parent handle it as usual.
    return QWidget::eventFilter(watched, event);
}

CDisplaySurface::~CDisplaySurface() {
    // The tiles and the view refer to the presenter: they go first.
    for (CVideoManager4*& tile : tiles_) {
        // Left to the QWidget destructor, the tiles would be deleted only after presenter_ and
        // zooms_ were gone. Deleting a child here also takes it off the parent's list, so it is
        // not deleted twice.
        delete tile;
        tile = nullptr;
    }
    presenter_.reset();
}

VideoTile& CDisplaySurface::Tile(int channel) { return tiles_[channel]->Stage(); }

QString CDisplaySurface::RendererDescription() const {
    if (CountsOnly()) {
        return QStringLiteral("none: pictures counted, not drawn: forced by ") + noVideoBy_;
    }
    if (!forcedBitmap_.isEmpty()) return QStringLiteral("bitmap path: forced by ") + forcedBitmap_;
    return QString::fromStdString(presenter_->Description());
}

const char* CDisplaySurface::RendererName() const {
    if (CountsOnly()) return "none";
    return presenter_->IsActive() ? "opengl" : "bitmap";
}

std::uint64_t CDisplaySurface::PicturesShown(int channel) const {
    if (channel < 0 || channel >= kPlayerChannels || CountsOnly()) return 0;
    // Whoever draws does the counting: the presenter while it is active, otherwise the channel's
    // own tile.
    return presenter_->IsActive() ? presenter_->DrawnPictures(channel)
                                  : tiles_[channel]->DrawnPictures();
}

void CDisplaySurface::AttachController(CDisplayWnd* controller) {
    if (controller != nullptr) controller->Relayout(controller->Layout());
}

void CDisplaySurface::SetLayout(int layoutCode, int selectedChannel) {
    // Widgets may be touched only on their own thread. From another one the call is queued with
    // its arguments copied and returns before the layout has changed; if this object is destroyed
    // first, Qt drops the queued call.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, layoutCode, selectedChannel] { SetLayout(layoutCode, selectedChannel); },
            Qt::QueuedConnection);
        return;
    }
    layout_.Arrange(layoutCode, selectedChannel);
    ApplyLayout();
}

void CDisplaySurface::ApplyLayout() {
    // The area comes first so that the rectangles read below fit the widget's present size. A
    // channel that is not shown is not placed.
    layout_.SetArea(width(), height());
    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        if (layout_.Shown(ch)) tiles_[ch]->Place(layout_.Rect(ch));
    }
    presenter_->SetLayout(layout_);
}

int CDisplaySurface::ChannelAtScreen(QPoint globalPos) const {
    const QPoint p = mapFromGlobal(globalPos);
    return layout_.ChannelAt(p.x(), p.y());
}

void CDisplaySurface::paintEvent(QPaintEvent* event) {
    // Only the gaps between the tiles show; black as behind a picture.
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
}

void CDisplaySurface::resizeEvent(QResizeEvent*) { ApplyLayout(); }

void CDisplaySurface::mousePressEvent(QMouseEvent* event) {
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Only the single layout takes an anchor, from either button. It is stored before the menu
    // signal goes out, so a directly connected slot that zooms already uses the clicked point.
    if (layout_.Code() == kLayoutSingle) {
        const QPoint p = event->position().toPoint();
        const int channel = layout_.Selected();
        const PixelRect r = layout_.Rect(channel);
        zooms_.SetAnchor(channel, p.x(), p.y(), r);
    }
    if (button == Qt::RightButton) emit contextMenuRequested(event->globalPosition().toPoint());
    event->accept();
}

void CDisplaySurface::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Accepted even when the layout asks for nothing, so the double click does not travel on to
    // the parent widget.
    event->accept();
    const QPoint p = event->position().toPoint();
    const AreaRequest request = layout_.DoubleClickAt(p.x(), p.y());
    if (request.kind != AreaRequest::Kind::kNothing)
        emit areaRequested(request, event->globalPosition().toPoint());
}

void CDisplaySurface::wheelEvent(QWheelEvent* event) {
    event->accept();
    const QPoint p = event->position().toPoint();
    // Only the vertical part of the wheel movement counts; the layout decides from position and
    // delta what to request, and no zoom is changed here.
    const AreaRequest request = layout_.WheelAt(p.x(), p.y(), event->angleDelta().y());
    if (request.kind != AreaRequest::Kind::kNothing)
        emit areaRequested(request, event->globalPosition().toPoint());
}

// Without a surface, or for a channel out of range, the result is an invalid QSize, for which
// isEmpty() is true; the zoom and pan methods stop on that.
QSize CDisplaySurface::PictureSize(int channel) {
    if (channel < 0 || channel >= kPlayerChannels) return {};
    if (presenter_->IsActive()) {
        const ChannelSurface* surface = presenter_->Surface(channel);
        return surface != nullptr ? QSize(surface->Width(), surface->Height()) : QSize();
    }
    return tiles_[channel]->PictureSize();
}

void CDisplaySurface::Redraw(int channel) {
    if (presenter_->IsActive()) {
        // The presenter's one view is updated as a whole, whichever channel changed.
        if (QWidget* view = presenter_->View()) view->update();
    } else if (channel >= 0 && channel < kPlayerChannels) {
        tiles_[channel]->update();
    }
}

void CDisplaySurface::ZoomIn(int channel) {
    const QSize size = PictureSize(channel);
    // Stepping without a size would raise the level while leaving an empty rectangle.
    if (size.isEmpty()) return;
    zooms_.ZoomIn(channel, size.width(), size.height());
    Redraw(channel);
}

void CDisplaySurface::ZoomOut(int channel) {
    const QSize size = PictureSize(channel);
    if (size.isEmpty()) return;
    zooms_.ZoomOut(channel, size.width(), size.height());
    Redraw(channel);
}

void CDisplaySurface::AimZoom(int channel, std::optional<QPoint> globalPos) {
    const QSize size = PictureSize(channel);
    const PixelRect r = layout_.Rect(channel);
    if (size.isEmpty() || r.width <= 0 || r.height <= 0) return;
    // Without a pointer position the tile's centre is used: a tile at x 10 and 400 wide gives 210.
    // A pointer outside the tile leaves the former anchor in force, as AimAt then changes nothing.
    const QPoint p =
        globalPos ? mapFromGlobal(*globalPos) : QPoint(r.x + r.width / 2, r.y + r.height / 2);
    zooms_.AimAt(channel, p.x(), p.y(), r, size.width(), size.height());
}

void CDisplaySurface::Pan(int channel, double dx, double dy) {
    const QSize size = PictureSize(channel);
    if (size.isEmpty()) return;
    // dx and dy are fractions of the part shown: 0.25 with 480 pixels visible moves it by 120.
    zooms_.Pan(channel, dx, dy, size.width(), size.height());
    Redraw(channel);
}

}  // namespace tavi
