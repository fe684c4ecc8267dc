/*
 * Builds one format's shader program and draws a channel's picture with it as a textured quad.
 * Build notes the attribute and uniform locations that Draw relies on, so it has to succeed first.
 * Until then, or while the textures hold no picture, Draw does nothing.
 */
#include "display/overlay_program.h"

#include "display/overlay_shaders.h"

namespace tavi {

bool OverlayProgram::Build(SurfaceFormat format, QString* log) {
    // Held locally until it has linked, so a failed build leaves an earlier program and its
    // locations in place.
    auto program = std::make_unique<QOpenGLShaderProgram>();
    const QString fragment = QString::fromStdString(OverlayFragmentShader(format));
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, OverlayVertexShader()) ||
        !program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment) || !program->link()) {
        if (log != nullptr) *log = program->log();
        return false;
    }
    format_ = format;
    position_ = program->attributeLocation("position");
    texCoord_ = program->attributeLocation("texCoord");
    // Only the packed 4:2:2 shaders have this uniform; for the other formats the location is -1
    // and Draw skips it.
    surfaceSize_ = program->uniformLocation("surfaceSize");
    // Uniform values can only be set on the bound program. They stay with it, so the texture units
    // are assigned once here and not on every draw.
    program->bind();
    if (format == SurfaceFormat::kYv12) {
        program->setUniformValue("lumaTexture", 0);
        program->setUniformValue("cbTexture", 1);
        program->setUniformValue("crTexture", 2);
    } else {
        program->setUniformValue("packedTexture", 0);
    }
    program->release();
    program_ = std::move(program);
    return true;
}

void OverlayProgram::Draw(QOpenGLFunctions& gl, const ChannelTextures& textures,
                          const QRectF& target, const QRectF& source) {
    if (!program_ || !textures.IsLoaded() || textures.Width() <= 0 || textures.Height() <= 0) {
        return;
    }
    const float w = float(textures.Width());
    const float h = float(textures.Height());
    const float x0 = float(target.left());
    const float x1 = float(target.right());
    const float y0 = float(target.top());     // the quad's top edge
    const float y1 = float(target.bottom());  // its bottom edge
    // Picture pixels become texture coordinates from 0 to 1: a left edge at 180 in a
    // 720-pixel-wide picture gives 0.25.
    const float s0 = float(source.left()) / w;
    const float s1 = float(source.right()) / w;
    const float t0 = float(source.top()) / h;  // texture row 0 is the picture's top row
    const float t1 = float(source.bottom()) / h;
    // Corners in strip order: top left, top right, bottom left, bottom right. Both arrays must
    // keep the same order.
    const GLfloat positions[] = {x0, y0, x1, y0, x0, y1, x1, y1};
    const GLfloat texCoords[] = {s0, t0, s1, t0, s0, t1, s1, t1};

    program_->bind();
    if (surfaceSize_ >= 0) program_->setUniformValue(surfaceSize_, w, h);
    textures.Bind(gl);
    // With a buffer bound, the pointers below would be taken as offsets into it instead of as
    // addresses of these local arrays.
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glEnableVertexAttribArray(GLuint(position_));
    gl.glEnableVertexAttribArray(GLuint(texCoord_));
    gl.glVertexAttribPointer(GLuint(position_), 2, GL_FLOAT, GL_FALSE, 0, positions);
    gl.glVertexAttribPointer(GLuint(texCoord_), 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl.glDisableVertexAttribArray(GLuint(position_));
    gl.glDisableVertexAttribArray(GLuint(texCoord_));
    program_->release();
}

}  // namespace tavi
