/*
 * Composes the shown channels in one OpenGL pass, then paints their texts on top with QPainter.
 * RequestRedraw queues an update from any thread; paintGL then takes each channel's latest
 * picture, uploads it only if it is new, and draws the zoomed part fitted into the channel's
 * rectangle. If the shaders do not build or no context comes, the view reports the failure to the
 * presenter and hides itself.
 */
#include "display/overlay_view.h"

#include <QOpenGLContext>
#include <QPainter>

#include "display/osd_fonts.h"
#include "display/overlay_wnd.h"
#include "display/picture_fit.h"
#include "display/tile_label.h"

namespace tavi {

namespace {

// Draws a text with its cell's top-left corner at (x, y), as the texts are placed.
void TextAt(QPainter& painter, int x, int y, const QColor& colour, const QString& text) {
    painter.setPen(colour);
    // The rectangle only anchors the text at its corner; with clipping off, its size does not cut
    // anything.
    painter.drawText(QRect(x, y, 4096, 256), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

}  // namespace

OverlayView::OverlayView(COverlayWnd& presenter, QWidget* parent)
    : QOpenGLWidget(parent),
      presenter_(presenter),
      smallFont_(OsdFonts::Small()),
      largeFont_(OsdFonts::Large()) {
    // Clicks and the wheel go to the playback area, which routes them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

OverlayView::~OverlayView() {
    // glReady_ is false if the context has already gone and taken the resources with it, so they
    // are not released twice. The release has to happen here, while the context can still be made
    // current.
    if (glReady_ && context() != nullptr) {
        makeCurrent();
        ReleaseGl();
        doneCurrent();
    }
}

void OverlayView::RequestRedraw() {
    // Only the caller that turns the flag from false to true queues a call; the others rely on
    // that one.
    if (redrawQueued_.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before update(), so a request that arrives from here on queues a call of its
            // own instead of being lost.
            redrawQueued_ = false;
            update();
        },
        Qt::QueuedConnection);
}

void OverlayView::initializeGL() {
    initializeOpenGLFunctions();
    QString log;
    if (!program_.Build(presenter_.Format(), &log)) {
        GiveUp("the presenter's shaders do not build: " + log.toStdString());
        return;
    }
    glReady_ = true;
    // Qt may replace the context while the view lives, for instance when it moves to another
    // top-level window. The textures and the program belong to the old one and must be released in
    // it; initializeGL then runs again for the new one.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        ReleaseGl();
        doneCurrent();
    });
}

void OverlayView::resizeEvent(QResizeEvent* event) {
    QOpenGLWidget::resizeEvent(event);
    // The view sets up its context here once its window is on screen; should that fail
    // although OpenGL looked usable at start, the tiles must draw rather than nobody.
    if (!size().isEmpty() && window()->isVisible() && window()->windowHandle() != nullptr &&
        !isValid() && presenter_.IsActive()) {
        GiveUp("the presenter's view gets no OpenGL context");
    }
}

void OverlayView::GiveUp(const std::string& why) {
    presenter_.Fail(why);
    hide();
    if (parentWidget() != nullptr) parentWidget()->update();
}

void OverlayView::ReleaseGl() {
    for (auto& t : textures_) t.Release(*this);
    program_.Destroy();
    glReady_ = false;
}

void OverlayView::paintGL() {
    QPainter painter(this);
    painter.beginNativePainting();
    const qreal dpr = devicePixelRatioF();
    // The viewport counts device pixels, the tile rectangles logical ones: a view 800 wide at a
    // ratio of 1.5 gets 1200. The targets below are fractions of the logical size, so they need no
    // scaling.
    glViewport(0, 0, int(width() * dpr), int(height() * dpr));
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    // An empty rectangle marks a channel whose picture was not drawn, and such a channel gets no
    // texts either.
    std::array<QRect, kPlayerChannels> drawn{};
    const double w = width();
    const double h = height();
    for (int ch = 0; ch < kPlayerChannels && glReady_ && w > 0 && h > 0; ++ch) {
        ChannelSurface* surface = presenter_.Surface(ch);
        if (surface == nullptr || !presenter_.ChannelShown(ch)) continue;
        const PixelRect r = presenter_.ChannelRect(ch);
        if (r.width <= 0 || r.height <= 0) continue;
        const SurfacePicture* picture = surface->Latest();
        if (picture == nullptr) continue;
        // A repaint for a new zoom or layout finds the same serial and reuses the textures, so the
        // count grows with new pictures and not with repaints.
        if (picture->serial != textures_[ch].Serial()) {
            if (!textures_[ch].Upload(*this, presenter_.Format(), *picture)) continue;
            presenter_.CountDrawn(ch);
        }
        const PixelRect src =
            presenter_.Zoom(ch).VisibleSource(textures_[ch].Width(), textures_[ch].Height());
        // The part shown keeps its shape in the tile; the cleared black shows around it.
        const PixelRect box =
            FitPicture(src.width, src.height, r.width, r.height, presenter_.StretchesPictures());
        const double left = r.x + box.x;
        const double top = r.y + box.y;
        // Logical pixels become device coordinates from -1 to 1 with y pointing up. In an 800 x
        // 600 view, a 400 x 300 box at (400, 0) runs from x 0 to 1 and from y 1 down to 0, so the
        // rectangle's height is negative.
        const QRectF target(
            QPointF(2.0 * left / w - 1.0, 1.0 - 2.0 * top / h),
            QPointF(2.0 * (left + box.width) / w - 1.0, 1.0 - 2.0 * (top + box.height) / h));
        program_.Draw(*this, textures_[ch], target, QRectF(src.x, src.y, src.width, src.height));
        // The whole tile, not the fitted box, so the texts keep to the tile's edges even beside a
        // narrower picture.
        drawn[ch] = QRect(r.x, r.y, r.width, r.height);
    }
    painter.endNativePainting();

    for (int ch = 0; ch < kPlayerChannels; ++ch) {
        if (!drawn[ch].isEmpty()) DrawOsd(painter, drawn[ch], ch);
    }
}

void OverlayView::DrawOsd(QPainter& painter, const QRect& rect, int channel) {
    // A local copy, so changing its time line below leaves the presenter's slot as it was.
    OsdTextSlot slot = presenter_.OsdSlot(channel);
    const int l = rect.left();
    const int t = rect.top();
    // Edges one past the last pixel; QRect's own right() and bottom() would give one less.
    const int r = rect.left() + rect.width();
    const int b = rect.top() + rect.height();
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);

    painter.setFont(smallFont_);
    const QString date = Latin1(slot.Date());
    // The first two channels show the date alone, lower down; the others show it at the top with
    // the time 12 pixels below.
    if (channel < 2) {
        TextAt(painter, l + 4, t + 15, white, date);
        TextAt(painter, l + 5, t + 16, black, date);
    } else {
        TextAt(painter, l + 4, t + 4, white, date);
        TextAt(painter, l + 5, t + 5, black, date);
        slot.TimeLineFromCurrentTime();
        const QString time = Latin1(slot.TimeLine());
        TextAt(painter, l + 4, t + 16, white, time);
        TextAt(painter, l + 5, t + 17, black, time);
    }
    TileLabel label;
    label.camera = TileLabel::CameraName(channel, Latin1(slot.Caption()));
    const QString labelDate = Latin1(slot.Date());
    const QString clock = Latin1(slot.CurrentTime());
    // The label gets its date line only when both halves are there.
    if (!labelDate.isEmpty() && !clock.isEmpty())
        label.dateTime = QString(labelDate).replace(QLatin1Char('/'), QLatin1Char('-')) +
                         QLatin1Char(' ') + clock;
    const int level = presenter_.Zoom(channel).Level();
    if (level > 0) label.zoom = TileLabel::ZoomText(level);
    DrawTileLabel(painter, rect, label, kTopLeftTexts);

    const QString voltage = Latin1(slot.Voltage());
    TextAt(painter, l + 4, b - 16, white, voltage);
    TextAt(painter, l + 5, b - 15, black, voltage);

    painter.setFont(largeFont_);
    const QString caption = Latin1(slot.Caption());
    // Placed by its length in characters, not its drawn width.
    const int n = int(caption.size());
    // With l = 0, r = 400 and 10 characters, x is 200 - 5 = 195, so the black copy starts at 178
    // and the white one, drawn over it, at 177.
    const int x = l + (r - l) / 2 - n / 2;
    TextAt(painter, x - 17, b - 19, black, caption);
    TextAt(painter, x - 18, b - 20, white, caption);
}

}  // namespace tavi
