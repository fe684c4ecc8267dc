#pragma once
// How pictures reach the screen, as the user's settings and the environment ask:
// "Options"/"Overlay" (1 asks for a hardware overlay) and "Options"/"Renderer"
// ("bitmap" keeps every tile on its own bitmap path, "opengl" uses OpenGL even where it
// draws on the processor, "none" shows no pictures at all: the tiles take and count
// them and convert and draw nothing, for tests and measurements of the window without
// a screen's pixels) in the settings store of "TaviPlayer", and TAVI_RENDERER=bitmap,
// =opengl or =none in the environment for the same (test runs, drivers that draw
// wrongly). The environment wins over the setting. "Options"/"StretchPictures" = 1
// stretches every picture over its whole tile instead of keeping its shape. The
// settings are only read, never written.

#include <QString>

namespace tavi {

struct RendererSettings {
    int overlayOption = 0;
    bool forceBitmap = false;
    bool forceOpenGl = false;      // use OpenGL even on a software rasteriser
    bool noVideo = false;          // "none": pictures are counted, never converted or drawn
    bool stretchPictures = false;  // fill the tile whatever the picture's shape
    QString forcedBy;              // what forced the choice, for messages

    static RendererSettings Read();
};

}  // namespace tavi
