#include "capture/save_picture.h"

#include <QFile>

#include "capture/jpeg_writer.h"
#include "capture/make_dib.h"

namespace tavi {

bool SavePicture(const QImage& picture, const QString& fileName, const PictureFacts& facts,
                 const std::function<void(const std::string&)>& showLibraryMessage,
                 std::string* error) {
    const std::string name = QFile::encodeName(fileName).toStdString();
    const std::optional<PackedDib> dib = MakeDib(picture);
    if (!dib) {
        *error = "Cannot prepare the picture for " + name + " (not enough memory)";
        return false;
    }
    JpegWriteOptions options;
    options.exif = MakeExifBlock(facts);
    options.showLibraryMessage = showLibraryMessage;
    return WriteJpeg(&*dib, name, error, options);
}

}  // namespace tavi
