#pragma once
// The presenter's shader programs: one vertex shader for the channel quads and one
// fragment shader per surface format, each turning the surface's pixels into RGB with
// the video-range coefficients of the fast BGR conversion. Written for GLSL 1.10 and
// GLSL ES 1.00 (compatibility contexts and OpenGL ES 2).
//
// Texture units and their uniforms: YV12 uses "lumaTexture", "cbTexture" and
// "crTexture" (single-channel luminance textures); the packed forms use "packedTexture"
// (luminance-alpha, two bytes a texel) and "surfaceSize" (width and height in pixels);
// RGB32 uses "packedTexture" (RGBA holding B, G, R, 0).

#include <string>

#include "display/surface_format.h"

namespace tavi {

// Vertex attributes "position" (normalized device coordinates) and "texCoord".
const char* OverlayVertexShader();
std::string OverlayFragmentShader(SurfaceFormat format);

}  // namespace tavi
