#pragma once
// Writes a packed bitmap as a baseline JPEG file at quality 100 through libjpeg's
// compression interface.
//
// The file is evidence: it is written under a temporary name beside the final one,
// read back, and only then renamed over the final name (VerifiedFileWriter). A failed write
// leaves the final name as it was.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "capture/packed_dib.h"

namespace tavi {

class WriteFailureSeam;

struct JpegWriteOptions {
    // Payload of an APP1 segment written after the JPEG headers (an Exif block), or empty.
    std::vector<std::uint8_t> exif;
    // Shows one of the library's messages to the user: its fatal errors and the first
    // warning of a picture. Without one the messages are dropped.
    std::function<void(const std::string&)> showLibraryMessage;
    // Tests only: the file's writes fail once the seam's budget is spent.
    WriteFailureSeam* writeFailureSeam = nullptr;
};

// True when the file is in place under `fileName`. Otherwise false with `error` set
// (when given): "Invalid input data", "Cannot open <file>...", "Invalid bitmap bit
// count", the library's message, or what failed while writing, checking or renaming.
bool WriteJpeg(const PackedDib* dib, const std::string& fileName, std::string* error,
               const JpegWriteOptions& options = {});

}  // namespace tavi
