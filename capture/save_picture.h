#pragma once
// One captured picture saved as a JPEG file with its Exif block.

#include <QImage>
#include <QString>

#include <functional>
#include <string>

#include "capture/exif_block.h"

namespace tavi {

// True when the file is in place; otherwise false with `error` saying what failed.
// `showLibraryMessage` shows the JPEG library's messages to the user.
bool SavePicture(const QImage& picture, const QString& fileName, const PictureFacts& facts,
                 const std::function<void(const std::string&)>& showLibraryMessage,
                 std::string* error);

}  // namespace tavi
