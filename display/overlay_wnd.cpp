/*
 * Sets up an OpenGL view over the playback area and hands it what the tiles produce. OpenPresenter
 * lets Start run once; Start checks the capabilities, picks a surface format, creates the channel
 * surfaces and, given a host, the view. From then on PresentChannel fills a surface and asks for a
 * redraw, while the drawing side reads surfaces, texts, layout and zoom through the getters.
 * active_ gates presenting, and failure_ keeps the reason once a start or the view's own set-up
 * has failed. The layout and the text slots have a mutex each, held only for the access itself.
 */
#include "display/overlay_wnd.h"

#include <cstdio>

#include <QWidget>

#include "display/overlay_view.h"

namespace tavi {

// ownZooms_ is declared before zooms_ in the class, so it is already built when zooms_ takes its
// pointer; swapping the two declarations would break this.
COverlayWnd::COverlayWnd(const ChannelZooms* zooms)
    : ownZooms_(zooms == nullptr ? std::make_unique<ChannelZooms>() : nullptr),
      zooms_(zooms == nullptr ? ownZooms_.get() : zooms) {
    // Until told otherwise: the first channel alone.
    layout_.Arrange(kLayoutSingle, 0);
}

// The view holds a reference to this presenter, so it goes first, while the surfaces and locks
// still exist. If the host has already deleted its child, the QPointer is null and the delete does
// nothing.
COverlayWnd::~COverlayWnd() { delete view_.data(); }

bool COverlayWnd::OpenPresenter(QWidget* host, const Options& options) {
    return OpenPresenter(host, options, GlCapabilities::Probe());
}

bool COverlayWnd::OpenPresenter(QWidget* host, const Options& options, const GlCapabilities& caps) {
    // Each failing path of Start leaves a non-empty failure_, so a later call returns false
    // without trying again, whatever options it brings.
    if (active_ || !failure_.empty()) return active_;  // started once, for good
    if (!Start(host, options, caps)) {
        active_ = false;
        return false;
    }
    // Set last: a play thread that reads true here also sees the format and surfaces that Start
    // stored before it.
    active_ = true;
    return true;
}

bool COverlayWnd::Start(QWidget* host, const Options& options, const GlCapabilities& caps) {
    renderer_ = caps.renderer;
    if (!caps.context) {
        failure_ = caps.failure.empty() ? "no OpenGL" : caps.failure;
        return false;
    }
    if (!caps.RecentEnough()) {
        char text[96];
        std::snprintf(text, sizeof text, "OpenGL %d.%d is too old (2.0 is needed)", caps.major,
                      caps.minor);
        failure_ = text;
        return false;
    }
    if (caps.SoftwareRasteriser() && !options.allowSoftwareGl) {
        failure_ = "OpenGL draws on the processor (" + caps.renderer +
                   "), which costs more than the tiles' own painting";
        return false;
    }
    // A hardware overlay would need a colour-keyed overlay plane, which OpenGL does
    // not give; asked for or not, the presenter composes off-screen.
    overlayTried_ = options.overlayOption == 1;

    int chosen = -1;
    // The search only goes upwards from firstFormat. With firstFormat 2 and only formats 0 and 1
    // usable, nothing is chosen and the start fails; a negative value starts at 0, and one of 4 or
    // more finds nothing.
    for (int i = std::max(options.firstFormat, 0); i < kSurfaceFormats; ++i) {
        if (caps.formats[i]) {
            chosen = i;
            break;
        }
    }
    if (chosen < 0) {
        failure_ = "no surface format works with this OpenGL";
        return false;
    }
    format_ = SurfaceFormatAt(chosen);
    for (auto& surface : surfaces_) {
        surface =
            std::make_unique<ChannelSurface>(format_, kInitialSurfaceWidth, kInitialSurfaceHeight);
    }
    if (host != nullptr) {
        view_ = new OverlayView(*this, host);
        view_->setGeometry(0, 0, host->width(), host->height());
        view_->lower();  // under the tiles, which show the status texts
        view_->show();
    }
    return true;
}

std::string COverlayWnd::Description() const {
    if (!active_) {
        return "bitmap path: " +
               (failure_.empty() ? std::string("presenter not started") : failure_);
    }
    std::string text = "presenter: OpenGL";
    if (!renderer_.empty()) text += " (" + renderer_ + ")";
    text += std::string(", ") + SurfaceFormatName(format_) + " surfaces, off-screen";
    if (overlayTried_) text += "; no hardware overlay available";
    return text;
}

QWidget* COverlayWnd::View() const { return view_.data(); }

void COverlayWnd::Fail(const std::string& why) {
    failure_ = why;
    active_ = false;
}

// --- tiles ---------------------------------------------------------------------------

bool COverlayWnd::PresentChannel(int channel, const YuvPlanes& planes, int width, int height) {
    if (!active_ || !ValidChannel(channel) || !surfaces_[channel]) return false;
    if (!surfaces_[channel]->Present(planes, width, height)) return false;
    RequestRedraw();
    return true;
}

bool COverlayWnd::PresentChannel(int channel, const std::uint8_t* yuy2, int width, int height) {
    if (!active_ || !ValidChannel(channel) || !surfaces_[channel]) return false;
    if (!surfaces_[channel]->Present(yuy2, width, height)) return false;
    RequestRedraw();
    return true;
}

void COverlayWnd::SetOsdTexts(int channel, const OsdTexts& texts) {
    if (!ValidChannel(channel)) return;
    std::lock_guard lock(textLock_);
    textSlots_[channel].Set(texts);
}

void COverlayWnd::RequestRedraw() {
    if (OverlayView* view = view_.data()) view->RequestRedraw();
}

// --- display surface -----------------------------------------------------------------

void COverlayWnd::SetLayout(const TileLayout& layout) {
    {
        // The lock ends before the view is touched. The layout getters take the same non-recursive
        // mutex, so a resize handler calling one of them from within setGeometry would otherwise
        // deadlock.
        std::lock_guard lock(surfaceLock_);
        layout_ = layout;
    }
    if (QWidget* view = view_.data()) {
        view->setGeometry(0, 0, layout.Width(), layout.Height());
        view->update();
    }
}

int COverlayWnd::LayoutCode() const {
    std::lock_guard lock(surfaceLock_);
    return layout_.Code();
}

int COverlayWnd::SelectedChannel() const {
    std::lock_guard lock(surfaceLock_);
    return layout_.Selected();
}

bool COverlayWnd::ChannelShown(int channel) const {
    std::lock_guard lock(surfaceLock_);
    return layout_.Shown(channel);
}

PixelRect COverlayWnd::ChannelRect(int channel) const {
    std::lock_guard lock(surfaceLock_);
    return layout_.Rect(channel);
}

ChannelZoom COverlayWnd::Zoom(int channel) const { return zooms_->Get(channel); }

// --- drawing side --------------------------------------------------------------------

ChannelSurface* COverlayWnd::Surface(int channel) {
    return ValidChannel(channel) ? surfaces_[channel].get() : nullptr;
}

OsdTextSlot COverlayWnd::OsdSlot(int channel) const {
    std::lock_guard lock(textLock_);
    // Returns a copy made under the lock, so the caller can draw the texts while the play thread
    // sets new ones.
    return ValidChannel(channel) ? textSlots_[channel] : OsdTextSlot{};
}

}  // namespace tavi
