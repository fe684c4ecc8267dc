#pragma once
// How pictures reach the screen, as the user's settings and the environment ask:
// "Options"/"Overlay" (1 asks for a hardware overlay) and "Options"/"Renderer"
// ("bitmap" keeps every tile on its own bitmap path, "opengl" uses OpenGL even where it
// draws on the processor) in the settings store of "TaviPlayer", and TAVI_RENDERER=bitmap
// or =opengl in the environment for the same (test runs, drivers that draw wrongly). The
// environment wins over the setting. The settings are only read, never written.

#include <QString>

namespace tavi {

struct RendererSettings {
    int overlayOption = 0;
    bool forceBitmap = false;
    bool forceOpenGl = false;  // use OpenGL even on a software rasteriser
    QString forcedBy;          // what forced the bitmap path or OpenGL, for messages

    static RendererSettings Read();
};

}  // namespace tavi
