#pragma once
// One surface format's shader program and how it draws a channel: a quad over a
// rectangle of the target, showing a rectangle of the channel's picture.
//
// Every call needs the program's context current.

#include <memory>

#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QRectF>
#include <QString>

#include "display/channel_textures.h"
#include "display/surface_format.h"

namespace tavi {

class OverlayProgram {
public:
    // Compiles and links the program; false with `log` saying why.
    bool Build(SurfaceFormat format, QString* log);

    // Draws `source` (picture pixels) of the loaded textures into `target`, given in
    // normalized device coordinates (left, top, right, bottom as x, y, x + w, y + h).
    void Draw(QOpenGLFunctions& gl, const ChannelTextures& textures, const QRectF& target,
              const QRectF& source);

    void Destroy() { program_.reset(); }

private:
    SurfaceFormat format_ = SurfaceFormat::kYv12;
    std::unique_ptr<QOpenGLShaderProgram> program_;
    int position_ = -1;
    int texCoord_ = -1;
    int surfaceSize_ = -1;
};

}  // namespace tavi
