/*
 * Tries the machine's OpenGL by using it: it makes a throwaway context on an off-screen surface,
 * reads its version and renderer, then takes each surface format through a program build and a
 * texture upload. An early return leaves `context` false and `failure` set. The formats are tried
 * only on a recent enough version, so on an older one `context` is true while every format stays
 * false.
 */
#include "display/gl_capabilities.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

#include "display/channel_surface.h"
#include "display/channel_textures.h"
#include "display/overlay_program.h"

namespace tavi {

namespace {

// Loads a small black picture in the format and builds its program.
bool FormatWorks(QOpenGLFunctions& gl, SurfaceFormat format) {
    OverlayProgram program;
    if (!program.Build(format, nullptr)) return false;
    ChannelSurface surface(format, 4, 4);
    // Video black for 4 x 4 pixels: 16 luma bytes of 16, then neutral chroma bytes of 128. Both
    // chroma planes can point at the same bytes because they are equal.
    const std::uint8_t black[32] = {16, 16, 16, 16, 16,  16,  16,  16,  16,  16,  16,  16,
                                    16, 16, 16, 16, 128, 128, 128, 128, 128, 128, 128, 128};
    const std::uint8_t* luma = black;
    const std::uint8_t* chroma = black + 16;
    bool presented = TakesPlanes(format) ? surface.Present(YuvPlanes{luma, chroma, chroma}, 4, 4)
                                         : surface.Present(black, 4, 4);
    const SurfacePicture* picture = surface.Latest();
    if (!presented || picture == nullptr) return false;
    ChannelTextures textures;
    const bool loaded = textures.Upload(gl, format, *picture);
    // Runs after a failed upload too, and while the caller's context is still current.
    textures.Release(gl);
    return loaded;
}

// Window systems that compose OpenGL views into widget windows. Others (the off-screen
// and frame-buffer ones) may give a context and still fail to show the view.
bool ShowsOpenGlViews(const QString& platform) {
    // Matched as a prefix, so that a variant such as "wayland-egl" counts as "wayland".
    for (const char* name : {"xcb", "wayland", "eglfs", "windows", "cocoa"}) {
        if (platform.startsWith(QLatin1String(name))) return true;
    }
    return false;
}

}  // namespace

bool GlCapabilities::SoftwareRasteriser() const {
    const QString name = QString::fromStdString(renderer).toLower();
    // Searched for anywhere in the lower-cased name, as drivers add version details around it. An
    // empty renderer counts as hardware.
    for (const char* software : {"llvmpipe", "softpipe", "swrast"}) {
        if (name.contains(QLatin1String(software))) return true;
    }
    return false;
}

GlCapabilities GlCapabilities::Probe() {
    GlCapabilities caps;
    const QString platform = QGuiApplication::platformName();
    if (!ShowsOpenGlViews(platform)) {
        caps.failure = "the window system \"" + platform.toStdString() + "\" shows no OpenGL views";
        return caps;
    }
    QOpenGLContext context;
    context.setFormat(QSurfaceFormat::defaultFormat());
    if (!context.create()) {
        caps.failure = "no OpenGL context can be created";
        return caps;
    }
    QOffscreenSurface surface;
    // The surface takes the format the context really got, which may differ from the one
    // requested; a mismatch could keep the context from being made current.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) {
        caps.failure = "the OpenGL context cannot be made current";
        return caps;
    }
    caps.context = true;
    const QSurfaceFormat format = context.format();
    caps.major = format.majorVersion();
    caps.minor = format.minorVersion();
    caps.gles = context.isOpenGLES();
    QOpenGLFunctions* gl = context.functions();
    // glGetString gives null on an error, and the renderer then stays empty.
    if (const auto* name = gl->glGetString(GL_RENDERER)) {
        caps.renderer = reinterpret_cast<const char*>(name);
    }
    if (caps.RecentEnough()) {
        for (int i = 0; i < kSurfaceFormats; ++i)
            caps.formats[i] = FormatWorks(*gl, SurfaceFormatAt(i));
    }
    context.doneCurrent();
    return caps;
}

}  // namespace tavi
