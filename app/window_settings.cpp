/*
 * Loads and saves the window's remembered state, and fits a saved rectangle to the screens
 * present. Read and Write share section and entry names, so a renamed entry has to change in both.
 * Read replaces values out of range with defaults, while Write stores the fields as they stand.
 */
#include "app/window_settings.h"

#include <algorithm>

#include "desktop/settings_store.h"
#include "playback/playback_state.h"

namespace tavi {
namespace {

const QString kConfig = QStringLiteral("Tavi_CFG");
const QString kWindow = QStringLiteral("Window");

// A window smaller than this, or a coordinate beyond this, is not a saved window.
constexpr int kLeast = 100;
constexpr int kFarthest = 1 << 20;

bool ReadFlag(const CSettingsStore& store, const QString& section, const QString& entry) {
    return store.GetInt(section, entry, 0) == 1;
}

std::optional<QRect> ReadGeometry(const CSettingsStore& store) {
    // The defaults fail the check below on purpose, so one missing entry discards the whole
    // rectangle. X and Y default to 1048577, one past kFarthest, because 0 is a valid coordinate.
    const int x = store.GetInt(kWindow, QStringLiteral("X"), kFarthest + 1);
    const int y = store.GetInt(kWindow, QStringLiteral("Y"), kFarthest + 1);
    const int w = store.GetInt(kWindow, QStringLiteral("Width"), 0);
    const int h = store.GetInt(kWindow, QStringLiteral("Height"), 0);
    const auto sane = [](int v) { return v >= -kFarthest && v <= kFarthest; };
    if (!sane(x) || !sane(y) || w < kLeast || h < kLeast || w > kFarthest || h > kFarthest)
        return std::nullopt;
    return QRect(x, y, w, h);
}

}  // namespace

WindowSettings WindowSettings::Read() {
    const CSettingsStore store;
    WindowSettings s;
    s.lastFolder = store.GetString(kConfig, QStringLiteral("LastFolder"));
    s.geometry = ReadGeometry(store);
    s.maximised = ReadFlag(store, kWindow, QStringLiteral("Maximised"));
    s.singleChannel = store.GetInt(kWindow, QStringLiteral("Layout"), kLayoutSix) == kLayoutSingle;
    const int channel = store.GetInt(kWindow, QStringLiteral("Channel"), 0);
    s.channel = channel >= 0 && channel < kPlayerChannels ? channel : 0;
    s.fullWindow = ReadFlag(store, kWindow, QStringLiteral("FullWindow"));
    return s;
}

void WindowSettings::Write() const {
    CSettingsStore store;
    store.WriteString(kConfig, QStringLiteral("LastFolder"), lastFolder);
    // Without a rectangle the four entries are not written, so those stored earlier stay.
    if (geometry) {
        store.WriteInt(kWindow, QStringLiteral("X"), geometry->x());
        store.WriteInt(kWindow, QStringLiteral("Y"), geometry->y());
        store.WriteInt(kWindow, QStringLiteral("Width"), geometry->width());
        store.WriteInt(kWindow, QStringLiteral("Height"), geometry->height());
    }
    store.WriteInt(kWindow, QStringLiteral("Maximised"), maximised ? 1 : 0);
    store.WriteInt(kWindow, QStringLiteral("Layout"), singleChannel ? kLayoutSingle : kLayoutSix);
    store.WriteInt(kWindow, QStringLiteral("Channel"), channel);
    store.WriteInt(kWindow, QStringLiteral("FullWindow"), fullWindow ? 1 : 0);
}

std::optional<QRect> PlaceOnScreens(const QRect& saved, const QList<QRect>& screens,
                                    const QSize& least) {
    if (screens.isEmpty()) return std::nullopt;
    QRect screen = screens.first();
    qint64 bestOverlap = 0;
    for (const QRect& s : screens) {
        const QRect overlap = s.intersected(saved);
        const qint64 area = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        // Strictly greater: of equal overlaps the earlier screen wins, and with no overlap the
        // first screen stays chosen.
        if (area > bestOverlap) {
            bestOverlap = area;
            screen = s;
        }
    }
    // The least size is applied last, so it wins even over a screen smaller than it.
    const QSize size(std::max(least.width(), std::min(saved.width(), screen.width())),
                     std::max(least.height(), std::min(saved.height(), screen.height())));
    // Inside the screen where it fits; a window larger than the screen keeps its
    // top-left corner on it, so that the title strip can be reached.
    const int x = std::max(screen.left(), std::min(saved.x(), screen.right() + 1 - size.width()));
    // QRect::bottom() is the last row inside, hence the + 1. On a screen with rows 0 to 1079, a
    // window 600 high saved at y 900 moves up to 1080 - 600 = 480.
    const int y = std::max(screen.top(), std::min(saved.y(), screen.bottom() + 1 - size.height()));
    return QRect(QPoint(x, y), size);
}

}  // namespace tavi
