/*
 * Sorts a client point into a zone by four overlapping strips, testing corners before the sides
 * they share. The zone then selects a cursor and a set of resize edges in two separate switches,
 * which have to stay in agreement when a zone is added.
 */
#include "app/border_zone.h"

namespace tavi {

BorderZone BorderZoneAt(int x, int y, int r, int b) {
    const bool left = 0 <= x && x < kBorderWidth;
    // The far edges are inclusive: with r = 800 the right strip is x = 791 to 800, ten columns,
    // matching x = 0 to 9 on the left.
    const bool right = r - kBorderWidth < x && x <= r;
    const bool top = 0 <= y && y < kBorderWidth;
    const bool bottom = b - kBorderWidth < y && y <= b;
    if (left && top) return BorderZone::TopLeft;
    if (right && top) return BorderZone::TopRight;
    // Strictly right of the corner: x == 10 in the top rows belongs to no zone.
    if (x > kBorderWidth && top) return BorderZone::Top;
    if (left && bottom) return BorderZone::BottomLeft;
    if (right && bottom) return BorderZone::BottomRight;
    // The corners have returned by now, so this is the left strip between them.
    if (left) return BorderZone::Left;
    if (right) return BorderZone::Right;
    if (bottom) return BorderZone::Bottom;
    // A point just outside the left edge, such as x = -1 at mid-height, ends here too.
    return BorderZone::Interior;
}

Qt::CursorShape CursorFor(BorderZone zone) {
    switch (zone) {
    case BorderZone::TopLeft:
    case BorderZone::BottomRight: return Qt::SizeFDiagCursor;
    case BorderZone::TopRight:
    case BorderZone::BottomLeft: return Qt::SizeBDiagCursor;
    case BorderZone::Top:
    case BorderZone::Bottom: return Qt::SizeVerCursor;
    case BorderZone::Left:
    case BorderZone::Right: return Qt::SizeHorCursor;
    case BorderZone::Interior: return Qt::ArrowCursor;
    }
    // Reached only by a value outside the enumeration.
    return Qt::ArrowCursor;
}

Qt::Edges EdgesFor(BorderZone zone) {
    switch (zone) {
    case BorderZone::TopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case BorderZone::TopRight: return Qt::TopEdge | Qt::RightEdge;
    case BorderZone::Top: return Qt::TopEdge;
    case BorderZone::BottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case BorderZone::BottomRight: return Qt::BottomEdge | Qt::RightEdge;
    case BorderZone::Left: return Qt::LeftEdge;
    case BorderZone::Right: return Qt::RightEdge;
    case BorderZone::Bottom: return Qt::BottomEdge;
    case BorderZone::Interior: return {};
    }
    return {};
}

}  // namespace tavi
