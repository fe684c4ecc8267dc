#pragma once
// Icon shapes of the skin buttons, as filled paths inside a square box. Each shape is
// built on the pixel grid of the box it is given, so the small transport icons stay
// crisp at 12 and 16 pixels.

#include <QPainterPath>
#include <QRectF>

namespace tavi::art {

enum class Glyph {
    Play,
    ReversePlay,
    StepForward,
    StepBackward,
    Pause,
    Stop,
    FastForward,
    FastBackward,
    SlowForward,
    SlowBackward,
    Folder,
    CalendarSearch,
    Backup,
    Camera,
    SixTiles,
    SingleTile,
    Minimise,
    Maximise,
    FullWindow,
    Close,
};

QPainterPath GlyphPath(Glyph glyph, const QRectF& box);

// A channel number drawn as a path, so that it takes the same glow and shadow as the
// other icons.
QPainterPath NumberPath(int number, const QRectF& box);

}  // namespace tavi::art
