/*
 * Converts a surface's picture back to BGR rows held in the caller's CDither. YV12 planes go
 * straight to its converter, the packed 4:2:2 forms are first split into temporary planes, and
 * RGB32 is copied pixel by pixel into its buffer. The returned pointer belongs to that CDither.
 */
#include "display/surface_capture.h"

#include <vector>

namespace tavi {

namespace {

// Unpacks a 4:2:2 picture into 4:2:0 planes, taking the chroma of the even rows.
YuvPlanes UnpackTo420(const SurfacePicture& p, bool chromaFirst, std::vector<std::uint8_t>& y,
                      std::vector<std::uint8_t>& cb, std::vector<std::uint8_t>& cr) {
    const int w = p.width;
    const int h = p.height;
    const int cw = w / 2;
    const int ch = h / 2;
    y.resize(std::size_t(w) * h);
    cb.resize(std::size_t(cw) * ch);
    cr.resize(std::size_t(cw) * ch);
    const int lumaAt = chromaFirst ? 1 : 0;
    const int chromaAt = chromaFirst ? 0 : 1;
    for (int r = 0; r < h; ++r) {
        const std::uint8_t* row = p.bytes.data() + std::size_t(r) * p.pitch;
        for (int x = 0; x < w; ++x) y[std::size_t(r) * w + x] = row[2 * x + lumaAt];
        // Chroma comes from even rows only. With an odd height the last row has no chroma row to
        // fill: for 5 rows ch is 2, and row 4 would write to row 2, past the end.
        if ((r & 1) != 0 || r / 2 >= ch) continue;
        for (int k = 0; k < cw; ++k) {
            // Four bytes carry two pixels. For k = 1, YUY2 has Cb at byte 5 and Cr at 7; UYVY has
            // them at 4 and 6.
            cb[std::size_t(r / 2) * cw + k] = row[4 * k + chromaAt];
            cr[std::size_t(r / 2) * cw + k] = row[4 * k + 2 + chromaAt];
        }
    }
    return YuvPlanes{y.data(), cb.data(), cr.data()};
}

}  // namespace

const std::uint8_t* SurfaceToBgr24(const SurfacePicture& p, SurfaceFormat format, CDither& out) {
    if (p.width <= 0 || p.height <= 0 || p.bytes.size() < SurfaceBytes(format, p.width, p.height)) {
        return nullptr;
    }
    if (!out.PrepareBuffer(p.width, p.height)) return nullptr;
    switch (format) {
    case SurfaceFormat::kYv12: {
        // Cr precedes Cb in the surface. With a pitch of 320 and 240 rows, Cr starts at byte 76800
        // and Cb at 96000.
        const std::uint8_t* cr = p.bytes.data() + std::size_t(p.pitch) * p.height;
        const std::uint8_t* cb = cr + std::size_t(p.pitch / 2) * (p.height / 2);
        return out.ConvertBgr24(YuvPlanes{p.bytes.data(), cb, cr}, p.width, p.height);
    }
    case SurfaceFormat::kYuy2:
    case SurfaceFormat::kUyvy: {
        // The planes only point into these vectors, so they must live until the conversion
        // returns.
        std::vector<std::uint8_t> y, cb, cr;
        const YuvPlanes planes = UnpackTo420(p, format == SurfaceFormat::kUyvy, y, cb, cr);
        return out.ConvertBgr24(planes, p.width, p.height);
    }
    case SurfaceFormat::kRgb32: {
        std::uint8_t* bgr = out.Buffer();
        const std::size_t rowBytes = std::size_t(3) * p.width;
        for (int r = 0; r < p.height; ++r) {
            const std::uint8_t* src = p.bytes.data() + std::size_t(r) * p.pitch;
            // Flips the picture: source row 0 lands in the last output row, giving the
            // bottom-first order.
            std::uint8_t* dst = bgr + std::size_t(p.height - 1 - r) * rowBytes;
            for (int x = 0; x < p.width; ++x) {
                dst[3 * x] = src[4 * x];
                dst[3 * x + 1] = src[4 * x + 1];
                dst[3 * x + 2] = src[4 * x + 2];
            }
        }
        return bgr;
    }
    }
    return nullptr;
}

}  // namespace tavi
