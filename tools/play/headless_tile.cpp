/*
 * Converts each picture into the tile's own buffer, reports it as a JSON line and answers capture
 * requests from that buffer. NewPicture and MakeCaptureBitmap both go through CaptureLocked, so a
 * request that finds no picture yet stays pending until one arrives. LastPicture, CaptureLocked
 * and WriteFrame take no lock themselves and need the caller to hold mutex_.
 */
#include "tools/play/headless_tile.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace tavi {

namespace {

// The remainder keeps the fraction at three digits, so 7 gives ".007" and the text fits the
// buffer.
std::string PictureTime(DisplayTime seconds, std::uint32_t milliseconds) {
    char ms[8];
    std::snprintf(ms, sizeof ms, ".%03u", milliseconds % 1000);
    return FormatDisplayTime(seconds) + ms;
}

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB at a time; pictures are far smaller.
    return std::uint32_t(crc32(crc, bytes, uInt(size)));
}

}  // namespace

HeadlessTile::HeadlessTile(int channel, PlayOutput& out, std::string framesDir, bool withCrc)
    : channel_(channel), out_(out), framesDir_(std::move(framesDir)), withCrc_(withCrc) {}

bool HeadlessTile::PrepareBuffer(int width, int height) {
    std::lock_guard lock(mutex_);
    // The buffer is cleared: a capture waits for the next picture.
    havePicture_ = false;
    converted_ = false;
    return dither_.PrepareBuffer(width, height);
}

void HeadlessTile::Place(const PixelRect&) {}

void HeadlessTile::SetVisible(bool) {}

// A picture may have arrived without being converted; the buffer then does not hold it, so both
// flags must be set.
const std::uint8_t* HeadlessTile::LastPicture() const {
    return havePicture_ && converted_ ? dither_.Buffer() : nullptr;
}

void HeadlessTile::NewPicture(const YuvPlanes& planes, const FrameDescriptor& d) {
    std::lock_guard lock(mutex_);
    width_ = d.width;
    height_ = d.height;
    lastSeconds_ = d.seconds;
    lastMilliseconds_ = d.milliseconds;
    havePicture_ = true;
    converted_ = dither_.ConvertBgr24(planes, width_, height_) != nullptr;
    // A pending capture is served first, so its line comes before the line of the picture it
    // shows.
    CaptureLocked();
    const std::uint8_t* bgr = LastPicture();
    // Pictures that could not be converted are counted too.
    ++pictures_;
    JsonLine line;
    line.Add("picture", channel_)
        .Add("time", PictureTime(d.seconds, d.milliseconds))
        .Add("width", width_)
        .Add("height", height_);
    if (bgr == nullptr) {
        line.Add("error", "no conversion buffer for this size");
    } else if (withCrc_) {
        line.Add("crc32", Crc32(bgr, std::size_t(3) * width_ * height_));
    }
    out_.Print(line);
    if (bgr != nullptr && !framesDir_.empty()) WriteFrame(bgr);
}

void HeadlessTile::MakeCaptureBitmap() {
    std::lock_guard lock(mutex_);
    CaptureLocked();
}

void HeadlessTile::CaptureLocked() {
    if (CapturePending() == 0 || !havePicture_) return;
    // The request is used up even when the conversion failed: the line then lacks its crc32 and
    // the ready flag becomes 0.
    SetCapturePending(0);
    const std::uint8_t* bgr = LastPicture();
    JsonLine line;
    line.Add("capture", channel_).Add("time", PictureTime(lastSeconds_, lastMilliseconds_));
    if (bgr != nullptr) line.Add("crc32", Crc32(bgr, std::size_t(3) * width_ * height_));
    out_.Print(line);
    SetCaptureReady(bgr != nullptr ? 1 : 0);
}

void HeadlessTile::WriteFrame(const std::uint8_t* bgr) {
    char name[64];
    // The first file of channel 0 is "/ch1_000000.ppm". The counter also advances when the file
    // cannot be opened, so that number is skipped.
    std::snprintf(name, sizeof name, "/ch%d_%06llu.ppm", channel_ + 1,
                  static_cast<unsigned long long>(framesWritten_++));
    const std::string path = framesDir_ + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        writeError_ = "cannot write " + path;
        return;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width_, height_);
    // The BGR picture is stored bottom row first; PPM wants RGB from the top.
    std::vector<std::uint8_t> row(std::size_t(3) * width_);
    bool ok = true;
    // With a height of 360 this starts at row 359 and stops at the first failed write. Rows follow
    // each other without padding.
    for (int r = height_ - 1; r >= 0 && ok; --r) {
        const std::uint8_t* src = bgr + std::size_t(r) * row.size();
        for (int x = 0; x < width_; ++x) {
            row[3 * x] = src[3 * x + 2];
            row[3 * x + 1] = src[3 * x + 1];
            row[3 * x + 2] = src[3 * x];
        }
        ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    // fclose stands first in the condition so that the file is closed even after a failed write;
    // buffered bytes may also fail only at this point.
    if (std::fclose(file) != 0 || !ok) writeError_ = "cannot write " + path;
}

std::string HeadlessTile::WriteError() {
    std::lock_guard lock(mutex_);
    return writeError_;
}

}  // namespace tavi
