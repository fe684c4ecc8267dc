#pragma once
// One captured picture saved as a JPEG file with its Exif block.

#include <QImage>
#include <QString>

#include <string>

#include "capture/exif_block.h"

namespace tavi {

class WriteFailureSeam;

// True when the file is in place; otherwise false with `error` saying what failed,
// the JPEG library's own messages included. Nothing is shown to the user here, and no
// event loop runs while the temporary file exists. `seam`: tests only.
bool SavePicture(const QImage& picture, const QString& fileName, const PictureFacts& facts,
                 std::string* error, WriteFailureSeam* seam = nullptr);

}  // namespace tavi
