#pragma once
// What the machine's OpenGL offers the shared presenter: whether a context can be made
// at all, its version, and which surface formats work (their textures load and their
// shader programs build).

#include <array>
#include <string>

#include "display/surface_format.h"

namespace tavi {

struct GlCapabilities {
    bool context = false;  // a context was created and made current
    int major = 0;
    int minor = 0;
    bool gles = false;
    std::string renderer;  // GL_RENDERER of the context
    std::string failure;   // why there is no context, or what went wrong
    std::array<bool, kSurfaceFormats> formats{};

    // OpenGL 2.0 (or OpenGL ES 2.0) brings the shader programs the presenter needs.
    bool RecentEnough() const { return major >= 2; }

    // The renderer draws on the processor (Mesa's llvmpipe, softpipe, swrast): composing
    // the whole area through it costs more than each tile painting its own picture.
    bool SoftwareRasteriser() const;

    // Tries OpenGL with the application's default surface format, in a context of its
    // own on an off-screen surface. GUI thread; a QGuiApplication must exist.
    static GlCapabilities Probe();
};

}  // namespace tavi
