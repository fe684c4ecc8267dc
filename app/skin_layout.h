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

// The child window's rectangle for a client of width x height in either arrangement.
QRect ChildRect(ChildWindow child, int width, int height, bool fullWindow);

}  // namespace tavi
