#include "display/channel_textures.h"

namespace tavi {

namespace {

struct Plane {
    const std::uint8_t* data;
    int width;
    int height;
    GLenum format;
};

// The planes of a picture as the format lays them out (surface_format.h).
int PlanesOf(SurfaceFormat format, const SurfacePicture& p, std::array<Plane, 3>& planes) {
    const std::uint8_t* base = p.bytes.data();
    switch (format) {
    case SurfaceFormat::kYv12: {
        const int cw = p.width / 2;
        const int ch = p.height / 2;
        const std::uint8_t* cr = base + std::size_t(p.pitch) * p.height;
        const std::uint8_t* cb = cr + std::size_t(p.pitch / 2) * ch;
        // Units: luma, Cb, Cr (the program's order); YV12 keeps Cr before Cb.
        planes = {Plane{base, p.width, p.height, GL_LUMINANCE}, Plane{cb, cw, ch, GL_LUMINANCE},
                  Plane{cr, cw, ch, GL_LUMINANCE}};
        return 3;
    }
    case SurfaceFormat::kYuy2:
    case SurfaceFormat::kUyvy:
        planes[0] = Plane{base, p.width, p.height, GL_LUMINANCE_ALPHA};
        return 1;
    case SurfaceFormat::kRgb32: planes[0] = Plane{base, p.width, p.height, GL_RGBA}; return 1;
    }
    return 0;
}

}  // namespace

bool ChannelTextures::Upload(QOpenGLFunctions& gl, SurfaceFormat format,
                             const SurfacePicture& picture) {
    std::array<Plane, 3> planes{};
    const int count = PlanesOf(format, picture, planes);
    // Pictures too small to carry chroma cannot be drawn through the planar program.
    for (int i = 0; i < count; ++i) {
        if (planes[i].width <= 0 || planes[i].height <= 0) return false;
    }
    // Errors left from before would be taken for this upload's.
    for (int i = 0; i < 16 && gl.glGetError() != GL_NO_ERROR; ++i) {
    }

    const bool recreate = count != count_ || format != format_ || picture.width != width_ ||
                          picture.height != height_;
    if (recreate) {
        Release(gl);
        gl.glGenTextures(count, ids_.data());
        count_ = count;
        format_ = format;
        width_ = picture.width;
        height_ = picture.height;
    }
    // Blending happens between whole pixels only where a texel is a whole pixel.
    const GLint filter =
        format == SurfaceFormat::kYuy2 || format == SurfaceFormat::kUyvy ? GL_NEAREST : GL_LINEAR;
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < count; ++i) {
        const Plane& p = planes[i];
        gl.glBindTexture(GL_TEXTURE_2D, ids_[i]);
        if (recreate) {
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GLint(p.format), p.width, p.height, 0, p.format,
                            GL_UNSIGNED_BYTE, p.data);
        } else {
            gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, p.width, p.height, p.format,
                               GL_UNSIGNED_BYTE, p.data);
        }
    }
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    // Back to OpenGL's default, which text drawing in the same context relies on.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (gl.glGetError() != GL_NO_ERROR) {
        Release(gl);
        return false;
    }
    serial_ = picture.serial;
    return true;
}

void ChannelTextures::Bind(QOpenGLFunctions& gl) const {
    for (int i = 0; i < count_; ++i) {
        gl.glActiveTexture(GL_TEXTURE0 + i);
        gl.glBindTexture(GL_TEXTURE_2D, ids_[i]);
    }
    gl.glActiveTexture(GL_TEXTURE0);
}

void ChannelTextures::Release(QOpenGLFunctions& gl) {
    if (count_ > 0) gl.glDeleteTextures(count_, ids_.data());
    ids_ = {};
    count_ = 0;
    width_ = 0;
    height_ = 0;
    serial_ = 0;
}

}  // namespace tavi
