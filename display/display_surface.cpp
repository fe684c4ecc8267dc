#include "display/display_surface.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "playback/display_wnd.h"

namespace tavi {

CDisplaySurface::CDisplaySurface(QWidget* parent) : CDisplaySurface(parent, Options{}) {}

CDisplaySurface::CDisplaySurface(QWidget* parent, const Options& options)
    : QWidget(parent), presenter_(std::make_unique<COverlayWnd>()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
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
        tiles_[ch] = new CVideoManager4(ch, presenter_.get(), this, output);
        tiles_[ch]->SetStretchPictures(options.renderer.stretchPictures);
    }
    // The surface fills the widget it is put into, whatever size that takes.
    if (parent != nullptr) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

bool CDisplaySurface::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

CDisplaySurface::~CDisplaySurface() {
    // The tiles and the view refer to the presenter: they go first.
    for (CVideoManager4*& tile : tiles_) {
        delete tile;
        tile = nullptr;
    }
    presenter_.reset();
}

VideoTile& CDisplaySurface::Tile(int channel) { return *tiles_[channel]; }

Presenter* CDisplaySurface::EnginePresenter() { return presenter_.get(); }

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
    return presenter_->IsActive() ? presenter_->DrawnPictures(channel)
                                  : tiles_[channel]->DrawnPictures();
}

void CDisplaySurface::AttachController(CDisplayWnd* controller) {
    controller_ = controller;
    if (controller_ == nullptr) return;
    TellScreenRect();
    controller_->Resize(width(), height());
}

int CDisplaySurface::LayoutCode() const {
    return controller_ != nullptr ? controller_->Layout() : presenter_->LayoutCode();
}

int CDisplaySurface::SelectedChannel() const {
    return controller_ != nullptr ? controller_->SelectedChannel() : presenter_->SelectedChannel();
}

void CDisplaySurface::TellScreenRect() {
    if (controller_ == nullptr) return;
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    controller_->SetScreenRect(PixelRect{origin.x(), origin.y(), width(), height()});
}

void CDisplaySurface::paintEvent(QPaintEvent* event) {
    // Only the gaps between the tiles show; black as behind a picture.
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    TellScreenRect();
}

void CDisplaySurface::resizeEvent(QResizeEvent*) {
    if (controller_ != nullptr) {
        TellScreenRect();
        controller_->Resize(width(), height());
    } else {
        presenter_->Resize(width(), height());
    }
}

void CDisplaySurface::moveEvent(QMoveEvent*) { TellScreenRect(); }

void CDisplaySurface::mousePressEvent(QMouseEvent* event) {
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (LayoutCode() == kLayoutSingle) {
        const QPoint p = event->position().toPoint();
        if (presenter_->IsActive()) {
            presenter_->SetZoomAnchor(p.x(), p.y());
        } else {
            CVideoManager4* tile = tiles_[SelectedChannel()];
            const QPoint local = tile->mapFrom(this, p);
            tile->SetZoomAnchor(local.x(), local.y());
        }
    }
    if (button == Qt::RightButton) emit contextMenuRequested(event->globalPosition().toPoint());
    event->accept();
}

void CDisplaySurface::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    if (LayoutCode() == kLayoutSingle) {
        emit layoutToggleRequested();
        return;
    }
    if (controller_ == nullptr) return;
    TellScreenRect();
    const QPoint g = event->globalPosition().toPoint();
    const int channel = controller_->ChannelAt(g.x(), g.y());
    // A double click between the tiles keeps the selection as it is.
    if (channel >= 0) emit channelSelectRequested(channel);
}

void CDisplaySurface::wheelEvent(QWheelEvent* event) {
    WheelZoom(event->globalPosition().toPoint(), event->angleDelta().y());
    event->accept();
}

int CDisplaySurface::WheelZoom(QPoint globalPos, int delta) {
    // A sideways turn is no turn of the wheel that zooms.
    if (delta == 0 || !rect().contains(mapFromGlobal(globalPos))) return -1;
    int channel = -1;
    if (LayoutCode() == kLayoutSingle) {
        channel = SelectedChannel();
    } else if (controller_ != nullptr) {
        TellScreenRect();
        channel = controller_->ChannelAt(globalPos.x(), globalPos.y());
    }
    if (channel < 0 || channel >= kPlayerChannels) return -1;
    AimZoom(channel, globalPos);
    delta < 0 ? ZoomIn(channel) : ZoomOut(channel);
    emit channelZoomed(channel, ZoomLevel(channel));
    return channel;
}

void CDisplaySurface::ZoomIn(int channel) {
    if (channel < 0 || channel >= kPlayerChannels) return;
    if (presenter_->IsActive()) {
        presenter_->ZoomIn(channel);
    } else {
        tiles_[channel]->ZoomIn();
    }
}

void CDisplaySurface::ZoomOut(int channel) {
    if (channel < 0 || channel >= kPlayerChannels) return;
    if (presenter_->IsActive()) {
        presenter_->ZoomOut(channel);
    } else {
        tiles_[channel]->ZoomOut();
    }
}

void CDisplaySurface::AimZoom(int channel, std::optional<QPoint> globalPos) {
    if (channel < 0 || channel >= kPlayerChannels) return;
    if (presenter_->IsActive()) {
        const QPoint p = globalPos ? mapFromGlobal(*globalPos) : QPoint();
        presenter_->AimZoom(channel, p.x(), p.y(), !globalPos);
    } else {
        CVideoManager4* tile = tiles_[channel];
        const QPoint p = globalPos ? tile->mapFromGlobal(*globalPos) : QPoint();
        tile->AimZoom(p.x(), p.y(), !globalPos);
    }
}

void CDisplaySurface::Pan(int channel, double dx, double dy) {
    if (channel < 0 || channel >= kPlayerChannels) return;
    if (presenter_->IsActive()) {
        presenter_->Pan(channel, dx, dy);
    } else {
        tiles_[channel]->Pan(dx, dy);
    }
}

int CDisplaySurface::ZoomLevel(int channel) const {
    if (channel < 0 || channel >= kPlayerChannels) return 0;
    return presenter_->IsActive() ? presenter_->Zoom(channel).Level()
                                  : tiles_[channel]->Zoom().Level();
}

}  // namespace tavi
