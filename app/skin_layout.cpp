/*
 * Computes positions without touching a widget: the skin buttons come from a fixed table, the
 * child windows from the client size. In the normal arrangement ChildRect takes scale and offset
 * from PanelBandFor, passes the panels through Place, and starts the video and the map below the
 * band. The full-window arrangement does not use the band and hangs its panels from the right
 * edge.
 */
#include "app/skin_layout.h"

#include <algorithm>
#include <cmath>

#include "app/control_ids.h"

namespace tavi {
namespace {

// With fromRight, x is the distance from the client's right edge to the button's left edge: Exit,
// at 42 and 42 wide, ends flush with the client.
constexpr SkinButtonPlace kPlaces[] = {
    {kIdExit, 42, 0, 42, 18, true, 168, 168, "Exit"},
    {kIdMaximise, 67, 0, 25, 18, true, 169, 169, "Window maximize"},
    {kIdMinimise, 92, 0, 25, 18, true, 170, 170, "Window minimize"},
    {kIdFullWindow, 117, 0, 25, 18, true, 171, 171, "Full window display"},
    {kIdOpenFolder, 30, 35, 30, 30, false, 182, 183, "Basket file system open"},
    {kIdCalendarSearch, 60, 35, 30, 30, false, 205, 206, "Calender Search"},
    {kIdFileBackup, 105, 35, 30, 30, false, 253, 254, "File Backup"},
    {kIdImageCapture, 150, 35, 30, 30, false, 250, 251, "Image Capture"},
    {kIdChangeLayout, 210, 35, 30, 30, false, 208, 207, "Change layout"},
    {1003, 240, 35, 30, 30, false, 172, 173, "Select channel 1"},
    {1004, 270, 35, 30, 30, false, 244, 245, "Select channel 2"},
    {1005, 300, 35, 30, 30, false, 174, 175, "Select channel 3"},
    {1006, 330, 35, 30, 30, false, 176, 177, "Select channel 4"},
    {1007, 360, 35, 30, 30, false, 178, 179, "Select channel 5"},
    {1008, 390, 35, 30, 30, false, 180, 181, "Select channel 6"},
    {kIdReversePlay, 450, 35, 30, 30, false, 186, 187, "Reverse play file"},
    {kIdForwardPlay, 485, 35, 30, 30, false, 184, 185, "Forward Play file"},
    {kIdStepBackward, 525, 38, 24, 24, false, 188, 189, "Step backward"},
    {kIdStepForward, 552, 38, 24, 24, false, 201, 202, "Step forward"},
    {kIdPause, 579, 38, 24, 24, false, 193, 194, "Pause file"},
    {kIdStop, 606, 38, 24, 24, false, 203, 204, "Stop file"},
    {kIdFastBackward, 643, 38, 24, 24, false, 195, 196, "Fast backward"},
    {kIdSlowBackward, 670, 38, 24, 24, false, 199, 200, "Slow backward"},
    {kIdFastForward, 697, 38, 24, 24, false, 190, 191, "Fast forward"},
    {kIdSlowForward, 724, 38, 24, 24, false, 197, 198, "Slow forward"},
    // Export: attached but never shown, and given no skin.
    {kIdExport, 0, 0, 30, 30, false, 0, 0, nullptr},
};

}  // namespace

std::span<const SkinButtonPlace> SkinButtonPlaces() { return kPlaces; }

// The pointer leads into the constant table, so it stays valid and is not to be freed; an id that
// is not listed gives null.
const SkinButtonPlace* FindSkinButtonPlace(int id) {
    const auto* it = std::find_if(std::begin(kPlaces), std::end(kPlaces),
                                  [id](const SkinButtonPlace& p) { return p.id == id; });
    return it == std::end(kPlaces) ? nullptr : it;
}

QRect ButtonRect(const SkinButtonPlace& place, int clientWidth) {
    // In a client 1000 wide, the maximise button (67 from the right, 25 wide) covers x = 933 up to
    // 958, where Exit begins.
    const int x = place.fromRight ? clientWidth - place.x : place.x;
    return QRect(x, place.y, place.width, place.height);
}

namespace {

constexpr int kBandWidth = 1020;  // the original band, from x = 0
constexpr int kBandHeight = 250;  // from y = 72
constexpr int kPlaybackGap = 3;   // from the band's foot to the playback area
constexpr double kCompactScale = 0.75;

}  // namespace

// Halves round away from zero: the compact band is 187.5, so 188 high, and the playback area
// starts at 72 + 188 + 3 = 263.
int PanelBand::Height() const { return int(std::lround(kBandHeight * scale)); }

int PanelBand::PlaybackTop() const { return top + Height() + kPlaybackGap; }

QRect PanelBand::Place(const QRect& original) const {
    // The exact comparison holds because PanelBandFor either leaves the default 1.0 or assigns the
    // compact constant; scale is not the result of a calculation.
    if (scale == 1.0) return original.translated(left, 0);
    const auto at = [this](int v) { return int(std::lround(v * scale)); };
    // Heights are scaled from the band's top, not from y = 0, so the band stays right under the
    // tool strip. The event panel (50, 170, 170, 79) becomes left + 38, 72 + 74 = 146, 128 wide
    // and 59 high at three quarters.
    return QRect(left + at(original.x()), top + at(original.y() - top), at(original.width()),
                 at(original.height()));
}

PanelBand PanelBandFor(int width, int height) {
    PanelBand band;
    // One short side is enough: 1366 x 700 gets the compact band although it is wide enough for
    // the full one.
    if (width < kBandWidth || height < 760) band.scale = kCompactScale;
    const int used = int(std::lround(kBandWidth * band.scale));
    // A 1366 x 768 client has 346 pixels to spare and gets left = 173. A client narrower than the
    // band keeps it at the left edge instead of a negative offset.
    band.left = width > used ? (width - used) / 2 : 0;
    return band;
}

QRect ChildRect(ChildWindow child, int w, int h, bool fullWindow) {
    if (!fullWindow) {
        const PanelBand band = PanelBandFor(w, h);
        const int top = band.PlaybackTop();
        switch (child) {
        case ChildWindow::EventPanel: return band.Place(QRect(50, 170, 170, 79));
        case ChildWindow::SpeedPanel: return band.Place(QRect(250, 80, 180, 230));
        // The grids of the original and, under them, the strip with the peaks.
        case ChildWindow::AccelPanel: return band.Place(QRect(445, 122, 120, 201));
        case ChildWindow::GpsPanel: return band.Place(QRect(580, 80, 180, 230));
        case ChildWindow::TriggerPanel: return band.Place(QRect(790, 130, 170, 133));
        // Video and map meet without a gap: at w = 1366 the video covers x = 5 up to 1011 and the
        // map 1011 up to 1361. A change to one width must be made in the other.
        case ChildWindow::Playback: return QRect(5, top, w - 360, h - top - 5);
        case ChildWindow::Map: return QRect(w - 355, top, 350, h - top - 5);
        }
    } else {
        switch (child) {
        case ChildWindow::EventPanel: return QRect(w - 110, 77, 100, 60);
        case ChildWindow::SpeedPanel: return QRect(w - 106, 309, 94, 99);
        case ChildWindow::AccelPanel: return QRect(w - 106, 257, 94, 47);
        case ChildWindow::GpsPanel: return QRect(w - 106, 413, 94, 47);
        case ChildWindow::TriggerPanel: return QRect(w - 110, 137, 100, 100);
        // The video ends at w - 115, five pixels before the leftmost panels at w - 110.
        case ChildWindow::Playback: return QRect(5, 75, w - 120, h - 80);
        // Kept alive but parked just beyond the right edge.
        case ChildWindow::Map: return QRect(w, 0, 350, h - 330);
        }
    }
    // Reached only with a value outside the enumeration, since both switches return for every
    // child window.
    return {};
}

}  // namespace tavi
