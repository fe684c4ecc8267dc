/*
 * Turns a panel size and an angle into needle points by rotating a fixed vector about the dial's
 * centre. Both public functions start from FrameFor, so marks and needle share one centre.
 */
#include "panels/needle_geometry.h"

#include <cmath>

namespace tavi {
namespace {

constexpr double kPi = 3.14159265;

struct Frame {
    int cx, cy;  // centre
    int vx, vy;  // unturned tip minus centre
};

Frame FrameFor(int width, int height) {
    // For 180 x 230 the centre is (86, 106), the tip (90, 160) and the vector (4, 54).
    const int cx = width / 2 - 4;
    const int cy = height / 2 - 9;
    const int tipX = width / 2;
    const int tipY = height / 2 + width / 4;
    return {cx, cy, tipX - cx, tipY - cy};
}

}  // namespace

void NeedleDirection(int width, int height, int degrees, double reach, double& x, double& y) {
    const Frame f = FrameFor(width, height);
    const double angle = double(degrees) * kPi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // As y grows downward, this rotation runs clockwise on screen: 90 degrees turns (4, 54) into
    // about (-54, 4), pointing left.
    x = f.cx + reach * (f.vx * c - f.vy * s);
    y = f.cy + reach * (f.vx * s + f.vy * c);
}

NeedleGeometry NeedleFor(int width, int height, int degrees) {
    const Frame f = FrameFor(width, height);
    const double angle = double(degrees) * kPi / 180.0;
    const double x = f.cx + f.vx * std::cos(angle) - f.vy * std::sin(angle);
    const double y = f.cy + f.vx * std::sin(angle) + f.vy * std::cos(angle);
    return {f.cx, f.cy, int(std::trunc(x)), int(std::trunc(y))};
}

}  // namespace tavi
