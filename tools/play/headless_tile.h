#pragma once
// A video tile without a window: every picture is converted to 24-bit BGR the way the
// bitmap path would draw it (the form `vectorUnit` selects) and reported as a JSON line
// with the CRC-32 of those bytes (unless told to leave it out); optionally each picture
// is also written as a PPM file.
//
// The planes handed in belong to the decoder, which overwrites them with its next
// picture on the play thread. A capture therefore takes the tile's own converted copy
// of the last picture, under the tile's lock, never the decoder's planes.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "playback/video_tile.h"
#include "tools/play/play_output.h"
#include "video/dither.h"

namespace tavi {

class HeadlessTile final : public VideoTile {
public:
    // framesDir: folder for the PPM files, or empty for none. withCrc false leaves the
    // CRC-32 out of the picture lines; the pictures are converted all the same.
    HeadlessTile(int channel, PlayOutput& out, std::string framesDir, bool withCrc = true);

    bool PrepareBuffer(int width, int height) override;
    void NewPicture(const YuvPlanes& planes, const FrameDescriptor& d) override;
    void Place(const PixelRect& rect) override;
    void SetVisible(bool visible) override;
    void Invalidate() override {}
    void MakeCaptureBitmap() override;

    std::uint64_t Pictures() const { return pictures_.load(); }
    // Why the last PPM file could not be written, or empty.
    std::string WriteError();

private:
    // With mutex_ held: the last picture as 24-bit BGR, or null when it could not be
    // converted.
    const std::uint8_t* LastPicture() const;
    void CaptureLocked();
    void WriteFrame(const std::uint8_t* bgr);

    const int channel_;
    PlayOutput& out_;
    const std::string framesDir_;
    const bool withCrc_;
    std::mutex mutex_;
    CDither dither_;  // holds the last picture, converted
    int width_ = 0;
    int height_ = 0;
    DisplayTime lastSeconds_ = 0;
    std::uint32_t lastMilliseconds_ = 0;
    bool havePicture_ = false;
    bool converted_ = false;  // dither_ holds the last picture
    std::uint64_t framesWritten_ = 0;
    std::string writeError_;
    std::atomic<std::uint64_t> pictures_{0};
};

}  // namespace tavi
