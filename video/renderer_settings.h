#pragma once
// How pictures reach the screen, as the user's settings and the environment ask:
// "Options"/"Overlay" (1 asks for a hardware overlay) and "Options"/"Renderer"
// ("bitmap" keeps every tile on its own bitmap path) in the settings store of
// "TaviPlayer", and TAVI_RENDERER=bitmap in the environment for the same (test runs,
// drivers that draw wrongly). The settings are only read, never written.

#include <QString>

namespace tavi {

struct RendererSettings {
    int overlayOption = 0;
    bool forceBitmap = false;
    QString forcedBy;  // what forced the bitmap path, for messages

    static RendererSettings Read();
};

}  // namespace tavi
