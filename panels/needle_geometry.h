#pragma once
// Where the dial needles of the GPS and speed panels start and end. A needle hangs
// from a centre a little left of and above the middle of the panel; unturned it points
// straight down, and each degree turns it clockwise on screen.

namespace tavi {

struct NeedleGeometry {
    int centreX = 0;
    int centreY = 0;
    int endX = 0;
    int endY = 0;
};

// The needle of a panel of width x height pixels turned by `degrees` (any whole number;
// past a full turn it goes round again). Coordinates are truncated toward zero.
NeedleGeometry NeedleFor(int width, int height, int degrees);

// The same turn for a point at any distance from the centre along the needle, for
// drawing the marks a needle points at. `reach` 1 is the needle's own end.
void NeedleDirection(int width, int height, int degrees, double reach, double& x, double& y);

}  // namespace tavi
