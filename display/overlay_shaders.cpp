#include "display/overlay_shaders.h"

namespace tavi {

namespace {

// The fast BGR conversion's coefficients (13-bit fixed point, divided by 8192):
// luma 9576, Cr to red 13123, Cb to green 3218, Cr to green 6686, Cb to blue 16591.
constexpr char kConvert[] = R"(
#ifdef GL_ES
precision highp float;
#endif
varying vec2 v_texCoord;
vec4 VideoRangeToRgb(float luma, float cb, float cr) {
    float y = 1.1689453125 * max(luma * 255.0 - 16.0, 0.0);
    float u = cb * 255.0 - 128.0;
    float v = cr * 255.0 - 128.0;
    vec3 rgb = vec3(y + 1.6019287109375 * v,
                    y - 0.392822265625 * u - 0.816162109375 * v,
                    y + 2.0252685546875 * u);
    return vec4(clamp(rgb / 255.0, 0.0, 1.0), 1.0);
}
)";

constexpr char kYv12[] = R"(
uniform sampler2D lumaTexture;
uniform sampler2D cbTexture;
uniform sampler2D crTexture;
void main() {
    gl_FragColor = VideoRangeToRgb(texture2D(lumaTexture, v_texCoord).r,
                                   texture2D(cbTexture, v_texCoord).r,
                                   texture2D(crTexture, v_texCoord).r);
}
)";

// Packed 4:2:2 as a luminance-alpha texture of one texel per pixel: the luminance byte
// is the pixel's first byte, the alpha byte its second. A pixel pair shares the chroma
// of its two texels, Cb in the first and Cr in the second; the texels are read whole
// (nearest), as the pairing allows no blending between pixels.
constexpr char kPacked[] = R"(
uniform sampler2D packedTexture;
uniform vec2 surfaceSize;
void main() {
    float column = clamp(floor(v_texCoord.x * surfaceSize.x), 0.0, surfaceSize.x - 1.0);
    float pair = column - mod(column, 2.0);
    vec4 own = texture2D(packedTexture, vec2((column + 0.5) / surfaceSize.x, v_texCoord.y));
    vec4 first = texture2D(packedTexture, vec2((pair + 0.5) / surfaceSize.x, v_texCoord.y));
    vec4 second = texture2D(packedTexture,
        vec2(min(pair + 1.5, surfaceSize.x - 0.5) / surfaceSize.x, v_texCoord.y));
#ifdef CHROMA_FIRST
    gl_FragColor = VideoRangeToRgb(own.a, first.r, second.r);
#else
    gl_FragColor = VideoRangeToRgb(own.r, first.a, second.a);
#endif
}
)";

// Already RGB: bytes B, G, R, 0 arrive as r, g, b, a.
constexpr char kRgb32[] = R"(
uniform sampler2D packedTexture;
void main() {
    vec4 t = texture2D(packedTexture, v_texCoord);
    gl_FragColor = vec4(t.b, t.g, t.r, 1.0);
}
)";

}  // namespace

const char* OverlayVertexShader() {
    return R"(
attribute vec2 position;
attribute vec2 texCoord;
varying vec2 v_texCoord;
void main() {
    v_texCoord = texCoord;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";
}

std::string OverlayFragmentShader(SurfaceFormat format) {
    switch (format) {
    case SurfaceFormat::kYv12: return std::string(kConvert) + kYv12;
    case SurfaceFormat::kYuy2: return std::string(kConvert) + kPacked;
    case SurfaceFormat::kUyvy: return std::string("#define CHROMA_FIRST\n") + kConvert + kPacked;
    case SurfaceFormat::kRgb32: return std::string(kConvert) + kRgb32;
    }
    return {};
}

}  // namespace tavi
