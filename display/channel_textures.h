#pragma once
// The OpenGL textures that hold one channel's surface picture: three luminance planes
// for YV12, one luminance-alpha texture (two bytes a pixel) for the packed forms, one
// RGBA texture for RGB32. The textures are created again when the picture size or the
// format changes and otherwise refilled in place.
//
// Every call needs the context the textures belong to current.

#include <array>
#include <cstdint>

#include <QOpenGLFunctions>

#include "display/channel_surface.h"
#include "display/surface_format.h"

namespace tavi {

class ChannelTextures {
public:
    ChannelTextures() = default;
    ChannelTextures(const ChannelTextures&) = delete;
    ChannelTextures& operator=(const ChannelTextures&) = delete;

    // Loads a picture; false when OpenGL reported an error (the textures are then
    // released and nothing is drawn from them).
    bool Upload(QOpenGLFunctions& gl, SurfaceFormat format, const SurfacePicture& picture);
    // Binds the textures to units 0, 1 and 2 in the order the format's program expects.
    void Bind(QOpenGLFunctions& gl) const;
    void Release(QOpenGLFunctions& gl);

    bool IsLoaded() const { return count_ > 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint64_t Serial() const { return serial_; }

private:
    std::array<GLuint, 3> ids_{};
    int count_ = 0;
    SurfaceFormat format_ = SurfaceFormat::kYv12;
    int width_ = 0;
    int height_ = 0;
    std::uint64_t serial_ = 0;
};

}  // namespace tavi
