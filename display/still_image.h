#pragma once
// A channel's still picture for image capture, made from the decoder's planes in one pass:
// 24-bit BGR, top row first, as the capture dialog shows and saves it. The conversion is
// the stages' (MakeStill in display/tile_stage.h); this gives it as a QImage.

#include <QImage>

#include "base/yuv_planes.h"
#include "display/tile_stage.h"
#include "video/dither.h"

namespace tavi {

// The W x H picture as a QImage::Format_BGR888 image converted in `form`; a null image when
// the size is not positive, a plane the picture needs is missing or memory is short.
QImage StillImage(const YuvPlanes& planes, int width, int height, BgrForm form);

// The same in the form the process converts with.
QImage StillImage(const YuvPlanes& planes, int width, int height);

// A stage's still as an image; a null image for an empty still.
QImage StillImage(const StillBgr& still);

}  // namespace tavi
