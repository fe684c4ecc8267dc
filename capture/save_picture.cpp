/*
 * Turns a picture into a packed bitmap, has it written as a JPEG with its Exif block, and sorts
 * the library's messages by the outcome.
 */
#include "capture/save_picture.h"

#include <QFile>

#include <cstdio>
#include <vector>

#include "capture/jpeg_writer.h"
#include "capture/make_dib.h"

namespace tavi {

bool SavePicture(const QImage& picture, const QString& fileName, const PictureFacts& facts,
                 std::string* error, WriteFailureSeam* seam) {
    const std::string name = QFile::encodeName(fileName).toStdString();
    const std::optional<PackedDib> dib = MakeDib(picture);
    if (!dib) {
        *error = "Cannot prepare the picture for " + name + " (not enough memory)";
        return false;
    }
    std::vector<std::string> messages;
    JpegWriteOptions options;
    options.exif = MakeExifBlock(facts);
    // Messages are gathered first because only the result of WriteJpeg decides where they go. The
    // lambda refers to the local vector, so it must not be called after this function returns.
    options.showLibraryMessage = [&messages](const std::string& text) { messages.push_back(text); };
    options.writeFailureSeam = seam;
    const bool written = WriteJpeg(&*dib, name, error, options);
    // On failure a message is added only if the error text does not contain it yet, so a repeated
    // one appears once.
    for (const std::string& message : messages) {
        if (written) {
            // A warning about a picture that was written and read back: for the log only.
            std::fprintf(stderr, "tavi-player: %s: %s\n", name.c_str(), message.c_str());
        } else if (error->find(message) == std::string::npos) {
            *error += " (" + message + ")";
        }
    }
    return written;
}

}  // namespace tavi
