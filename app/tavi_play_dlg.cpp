/*
 * Builds the main window, lays it out, paints its skin and handles its mouse input and closing.
 * The constructor makes only the buttons; OnInitDialog then creates the store, the playback area,
 * the engine and the panels, in that order, and sets initialised_ last. From then on each resize
 * runs through LayoutChildren, which works out every position from the current size and
 * fullWindow_. A left press starts a move or a resize, done by the window manager if it accepts,
 * otherwise by ContinueDrag. Messages posted to the window arrive in event(), and closing goes
 * through done(), which stops playback before anything else.
 */
#include "app/tavi_play_dlg.h"

#include <algorithm>

#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include "app/about_box_dlg.h"
#include "app/control_ids.h"
#include "app/keyboard_shortcuts.h"
#include "app/playback_area.h"
#include "app/playback_control.h"
#include "app/status_readout_wnd.h"
#include "app/wait_dlg.h"
#include "app/x_skin_button.h"
#include "desktop/posted_message.h"
#include "desktop/settings_store.h"
#include "panels/accel_wnd.h"
#include "panels/event_wnd.h"
#include "panels/gps_map_wnd.h"
#include "panels/gps_wnd.h"
#include "panels/speed_wnd.h"
#include "panels/trigger_wnd.h"
#include "store/store_catalogue.h"

namespace tavi {
namespace {

// The name is the file name without its ending: "131" loads ":/bitmaps/131.png". A name with no
// such resource gives a null pixmap, which paints nothing.
QPixmap Picture(const char* name) {
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(QLatin1String(name)));
}

// Goes together with GroupOf: the channel and transport buttons are radio buttons and get groups 1
// and 2, so the two sets stay apart, while the other buttons get group 0.
CxSkinButton::Kind KindOf(int id) {
    if (id == kIdChangeLayout) return CxSkinButton::CheckBox;
    if (IsChannelButton(id) || IsTransportButton(id)) return CxSkinButton::RadioButton;
    return CxSkinButton::PushButton;
}

int GroupOf(int id) {
    if (IsChannelButton(id)) return 1;
    if (IsTransportButton(id)) return 2;
    return 0;
}

// A right click here opens the About box. The bound is fixed, not the window's width.
bool InAboutZone(const QPoint& p) { return p.x() > 0 && p.x() < 1020 && p.y() > 0 && p.y() < 30; }

}  // namespace

// store_, playback_ and the child windows stay null until OnInitDialog, which is why the accessors
// and the closing code test for them.
CTaviPlayDlg::CTaviPlayDlg(MainWindowServices services)
    : QDialog(nullptr, Qt::Window | Qt::FramelessWindowHint),
      services_(std::move(services)),
      poster_(this) {
    setObjectName(QStringLiteral("TaviPlayDlg"));
    setWindowTitle(QString::fromLatin1(StatusReadout::kProductName));
    // Qt no longer clears the background with this set, so paintEvent has to cover the whole
    // window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tooltips also while another window has the focus, or no window manager gives it.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAcceptDrops(true);
    // Without tracking, move events come only while a button is held, and the border cursor would
    // not follow a hovering pointer.
    setMouseTracking(true);
    setMinimumSize(kMinimumClientWidth, kMinimumClientHeight);
    CreateButtons();
}

// Normally done() has already called Stop(), so the engine must accept a second call. The members
// are then destroyed in reverse order of declaration: playback_ goes before store_ and poster_,
// and the playback area, a child widget, goes later still.
CTaviPlayDlg::~CTaviPlayDlg() {
    // The play thread must be gone before the window it posts to and the store it reads.
    if (playback_) playback_->Stop();
}

void CTaviPlayDlg::CreateButtons() {
    for (const SkinButtonPlace& place : SkinButtonPlaces()) {
        auto* button = new CxSkinButton(KindOf(place.id), GroupOf(place.id), this);
        button->setObjectName(QString::number(place.id));
        // Children keep their own arrow; they would otherwise show the border cursor
        // the window last set.
        button->setCursor(Qt::ArrowCursor);
        buttons_[place.id] = button;
        // The id is captured by value because place is gone once the loop moves on.
        connect(button, &QAbstractButton::clicked, this, [this, id = place.id] { OnButton(id); });
    }
}

void CTaviPlayDlg::OnInitDialog() {
    setWindowIcon(QIcon(QStringLiteral(":/bitmaps/128.png")));
    titleStrip_ = Picture("131");
    toolStrip_ = Picture("132");
    panelBackdrop_ = Picture("133");
    sideColumn_ = Picture("209");
    titleMark_ = Picture("title_mark");

    gpsText_ = {};
    setGeometry(0, 0, kInitialWidth, kInitialHeight);
    // A screen too small for that (a 1366 x 768 laptop with a panel) gets a window that
    // fits it, down to the smallest size.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        // With 1366 x 728 free, and a minimum no larger than that, the window becomes 1020 x 728
        // at the corner of the free area. A screen below the minimum in either direction keeps the
        // initial size.
        if (free.width() >= kMinimumClientWidth && free.height() >= kMinimumClientHeight &&
            (free.width() < kInitialWidth || free.height() < kInitialHeight)) {
            setGeometry(free.x(), free.y(), std::min(free.width(), kInitialWidth),
                        std::min(free.height(), kInitialHeight));
        }
    }

    for (const SkinButtonPlace& place : SkinButtonPlaces()) {
        // at() throws for an unknown id; it finds each one here because CreateButtons filled the
        // map from the same table.
        CxSkinButton* button = buttons_.at(place.id);
        button->LoadSkinBitmaps(place.upBitmap, place.downBitmap);
        if (!place.toolTip) continue;
        QString tip = QString::fromLatin1(place.toolTip);
        if (const QString keys = ShortcutTextFor(place.id); !keys.isEmpty())
            tip += QStringLiteral(" (%1)").arg(keys);
        button->SetToolTipText(tip);
    }
    buttons_.at(kIdExport)->hide();
    MarkTransport(mirror_.MarkedButton());

    store_ = services_.createStore();

    wait_ = std::make_unique<CWaitDlg>();
    wait_->SetText(QStringLiteral("Cheking internet..."));
    wait_->ShowOver(*this);

    playbackArea_ = new CPlaybackArea(this);
    playbackArea_->setCursor(Qt::ArrowCursor);
    children_[ChildWindow::Playback] = playbackArea_;
    // The engine takes the area by reference, so the area has to exist first. The resize handler
    // below uses playback_ unchecked and is therefore connected only after this.
    playback_ = services_.createPlayback(*playbackArea_, poster_);
    connect(playbackArea_, &CPlaybackArea::resized, this,
            [this] { playback_->Resize(playbackArea_->width(), playbackArea_->height()); });
    connect(playbackArea_, &CPlaybackArea::areaRequested, this, &CTaviPlayDlg::OnAreaRequest);

    CreateChildren();
    wait_->hide();

    CreateStatusReadout();
    CreateShortcuts();

    // Resize events were ignored up to here, so the first layout is called by hand below. The flag
    // also allows done() to save the settings.
    initialised_ = true;
    layoutCode_ = kLayoutSix;
    LayoutChildren();
}

void CTaviPlayDlg::CreateChildren() {
    // The panels read the arrangement and the event word whenever they paint.
    const PanelHost host{[this] { return fullWindow_; }, [this] { return eventWord_; }};
    // Entering the panel in children_ is what lets LayoutChildren and Child() find it; a panel
    // left out would never be placed.
    const auto place = [this](ChildWindow which, QWidget* panel, const char* name) {
        panel->setObjectName(QString::fromLatin1(name));
        children_[which] = panel;
    };
    place(ChildWindow::EventPanel, new CEventWnd(host, this), "Event Window");
    place(ChildWindow::SpeedPanel, new CSpeedWnd(host, this), "Speed Map Window");
    place(ChildWindow::GpsPanel, new CGpsWnd(host, this), "GPS Window");
    auto* accel = new CAccelWnd(host, this);
    // The recorder's acceleration unit is not in the store; a user who knows it sets how
    // many units make one g, and the panel gives its peaks in g.
    accel->SetUnitsPerG(
        CSettingsStore().GetInt(QStringLiteral("Options"), QStringLiteral("AccelUnitsPerG"), 0));
    place(ChildWindow::AccelPanel, accel, "Accel Window");
    place(ChildWindow::TriggerPanel, new CTriggerWnd(host, this), "Trigger Window");
    CreateMapPanel();
}

void CTaviPlayDlg::CreateMapPanel() {
    // A copy, since it gets a callback of its own and is then moved into the map; services_.map
    // stays as it was.
    MapPanelServices map = services_.map;
    map.isParentMoving = [this] { return drag_ == Drag::Move; };
    map_ = new CGpsMapWnd(std::move(map), this);
    map_->setCursor(Qt::ArrowCursor);
    map_->OnCreate();
    map_->LoadMapPage();
    children_[ChildWindow::Map] = map_;
}

// Returns null for an id without a button, where buttons_.at() would throw.
CxSkinButton* CTaviPlayDlg::Button(int id) const {
    const auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

PlaybackState CTaviPlayDlg::EngineState() const {
    return playback_ ? playback_->State() : PlaybackState::Stopped;
}

VideoOutputCounts CTaviPlayDlg::VideoOutput() const {
    return playback_ ? playback_->VideoOutput() : VideoOutputCounts{};
}

QWidget* CTaviPlayDlg::Child(ChildWindow which) const {
    const auto it = children_.find(which);
    return it == children_.end() ? nullptr : it->second;
}

// Keeps nothing from the previous layout, so it can be called at any time after the buttons exist;
// children not yet made are skipped.
void CTaviPlayDlg::LayoutChildren() {
    const int w = width();
    const int h = height();
    for (const SkinButtonPlace& place : SkinButtonPlaces())
        buttons_.at(place.id)->setGeometry(ButtonRect(place, w));
    for (ChildWindow which : kChildWindows) {
        if (QWidget* child = Child(which)) child->setGeometry(ChildRect(which, w, h, fullWindow_));
    }
    if (readoutWnd_) readoutWnd_->setGeometry(CStatusReadoutWnd::PlaceIn(w));
}

void CTaviPlayDlg::paintEvent(QPaintEvent*) {
    const int w = width();
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), Qt::black);
    p.drawPixmap(QRect(0, 0, w, 30), titleStrip_);
    p.drawPixmap(QRect(0, 30, w, 40), toolStrip_);
    if (!fullWindow_) {
        p.drawPixmap(QRect(0, 72, w, PanelBandFor(w, height()).Height()), panelBackdrop_);
    } else {
        // At a width of 1020 the column covers x = 905 to 1014, which leaves 5 pixels free at the
        // right edge.
        p.drawPixmap(QRect(w - 115, 75, 110, 405), sideColumn_);
    }
    // The product mark is not stretched with the strip.
    p.drawPixmap(0, 0, titleMark_);
}

void CTaviPlayDlg::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (!initialised_) return;
    LayoutChildren();
    update();
}

void CTaviPlayDlg::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::RightButton) {
        if (InAboutZone(pos)) {
            CAboutBoxDlg about(this);
            about.exec();
        }
        return;
    }
    // A maximised window is neither moved nor resized by the mouse.
    if (e->button() != Qt::LeftButton || maximised_) return;
    const BorderZone zone = BorderZoneAt(pos.x(), pos.y(), width(), height());
    setCursor(CursorFor(zone));
    if (zone == BorderZone::Interior) {
        BeginMove(e->globalPosition());
    } else {
        BeginResize(EdgesFor(zone), e->globalPosition());
    }
}

void CTaviPlayDlg::mouseMoveEvent(QMouseEvent* e) {
    // If the left button is no longer down, the move counts as hovering and only updates the
    // cursor.
    if (drag_ != Drag::None && (e->buttons() & Qt::LeftButton)) {
        ContinueDrag(e->globalPosition());
        return;
    }
    const QPoint pos = e->position().toPoint();
    setCursor(CursorFor(BorderZoneAt(pos.x(), pos.y(), width(), height())));
}

void CTaviPlayDlg::mouseReleaseEvent(QMouseEvent*) {
    // The map comes back with the next fix, drawn at the window's new place.
    if (drag_ == Drag::Move) map_->ResetMap();
    drag_ = Drag::None;
}

// The window manager moves and resizes the window where it can (X11 with a window
// manager, Wayland); elsewhere the window follows the pointer itself.
void CTaviPlayDlg::BeginMove(const QPointF& globalPos) {
    // When the window manager takes the move, drag_ stays None and ContinueDrag is not used.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    drag_ = Drag::Move;
    dragStart_ = globalPos;
    dragStartGeometry_ = geometry();
}

void CTaviPlayDlg::BeginResize(Qt::Edges edges, const QPointF& globalPos) {
    if (windowHandle() && windowHandle()->startSystemResize(edges)) return;
    drag_ = Drag::Resize;
    dragEdges_ = edges;
    dragStart_ = globalPos;
    dragStartGeometry_ = geometry();
}

void CTaviPlayDlg::ContinueDrag(const QPointF& globalPos) {
    const QPoint delta = (globalPos - dragStart_).toPoint();
    // Each step starts from the geometry at the press, not the current one, so rounding and the
    // size limits do not add up, and moving the pointer back restores the old place.
    QRect g = dragStartGeometry_;
    if (drag_ == Drag::Move) {
        move(g.topLeft() + delta);
        return;
    }
    const QSize least = minimumSize();
    // QRect::right() is left + width - 1, hence the + 1. With left 100, width 1020 and a least
    // width of 800, right is 1119; dragging 300 to the right asks for left 400 but is held at 1119
    // + 1 - 800 = 320, exactly 800 wide. The opposite edge never moves.
    if (dragEdges_ & Qt::LeftEdge)
        g.setLeft(std::min(g.left() + delta.x(), g.right() + 1 - least.width()));
    if (dragEdges_ & Qt::RightEdge)
        g.setRight(std::max(g.right() + delta.x(), g.left() + least.width() - 1));
    if (dragEdges_ & Qt::TopEdge)
        g.setTop(std::min(g.top() + delta.y(), g.bottom() + 1 - least.height()));
    if (dragEdges_ & Qt::BottomEdge)
        g.setBottom(std::max(g.bottom() + delta.y(), g.top() + least.height() - 1));
    setGeometry(g);
}

void CTaviPlayDlg::OnFullWindow() {
    fullWindow_ = !fullWindow_;
    update();
    LayoutChildren();
}

void CTaviPlayDlg::OnMaximise() {
    if (maximised_) {
        showNormal();
        maximised_ = false;
    } else {
        // Queued, so the window changes state only after the running handler has returned to the
        // event loop.
        QMetaObject::invokeMethod(this, &QWidget::showMaximized, Qt::QueuedConnection);
        maximised_ = true;
    }
}

void CTaviPlayDlg::OnMinimise() {
    QMetaObject::invokeMethod(this, &QWidget::showMinimized, Qt::QueuedConnection);
}

// accept() ends in done(), so this way out also stops playback and saves.
void CTaviPlayDlg::OnExit() { accept(); }

void CTaviPlayDlg::done(int result) {
    // Every way of closing the window stops playback first.
    if (playback_) playback_->Stop();
    statusTimer_.stop();
    // A window closed before its set-up finished must not overwrite the settings of the last run.
    if (initialised_) SaveSettings();
    // Comes last because it hides the window and emits finished(), on which the application ends
    // its event loops.
    QDialog::done(result);
}

bool CTaviPlayDlg::event(QEvent* e) {
    // From() gives null for any other event, which then takes QDialog's normal path. Handling
    // messages here means OnMessage runs in the window's own thread, whichever thread posted them.
    if (const CPostedMessage* message = CPostedMessage::From(e)) {
        OnMessage(*message);
        return true;
    }
    return QDialog::event(e);
}

}  // namespace tavi
