#pragma once
// Where the main window puts its buttons and child windows. Positions are client
// coordinates; the title-strip buttons hang from the right edge, everything else is
// fixed or follows the client size.

#include <QRect>

#include <span>

namespace tavi {

struct SkinButtonPlace {
    int id;
    int x;  // from the left edge, or from the right edge when fromRight
    int y;
    int width;
    int height;
    bool fromRight;
    int upBitmap;  // 0: no skin
    int downBitmap;
    const char* toolTip;  // null: none
};

// Every skin button of the main window, the hidden export button included.
std::span<const SkinButtonPlace> SkinButtonPlaces();
const SkinButtonPlace* FindSkinButtonPlace(int id);
QRect ButtonRect(const SkinButtonPlace& place, int clientWidth);

enum class ChildWindow {
    EventPanel,
    SpeedPanel,
    AccelPanel,
    GpsPanel,
    TriggerPanel,
    Playback,
    Map,
};
inline constexpr ChildWindow kChildWindows[] = {
    ChildWindow::EventPanel, ChildWindow::SpeedPanel,   ChildWindow::AccelPanel,
    ChildWindow::GpsPanel,   ChildWindow::TriggerPanel, ChildWindow::Playback,
    ChildWindow::Map,
};

// The smallest client the window can be made: a 1366 x 768 laptop screen with a panel
// holds it.
inline constexpr int kMinimumClientWidth = 960;
inline constexpr int kMinimumClientHeight = 600;

// The panels' band under the tool strip. At 1020 x 760 and above it is the band of the
// original arrangement, scale 1; below, the compact band: every panel at three
// quarters of its size, so that the video keeps room on a small screen. Where the
// window is wider than the band, the band is centred and the video takes the rest.
struct PanelBand {
    double scale = 1.0;
    int left = 0;  // where x = 0 of the original band lies
    int top = 72;
    int Height() const;       // the backdrop's height: 250 at scale 1
    int PlaybackTop() const;  // 325 at scale 1
    QRect Place(const QRect& original) const;
};
PanelBand PanelBandFor(int width, int height);

// The child window's rectangle for a client of width x height in either arrangement.
QRect ChildRect(ChildWindow child, int width, int height, bool fullWindow);

}  // namespace tavi
