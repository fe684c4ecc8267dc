#include "capture/jpeg_writer.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "base/verified_file_writer.h"
#include "capture/dib_to_rgb_rows.h"
#include "capture/jpeg_reader.h"

namespace tavi {

namespace {

// The library's standard error manager with two routines replaced: messages go to the
// user, and a fatal error abandons this picture instead of ending the process.
struct PictureErrors {
    jpeg_error_mgr base;
    std::jmp_buf escape;
    const std::function<void(const std::string&)>* show;
    char fatal[JMSG_LENGTH_MAX];
};

void ShowMessage(j_common_ptr info) {
    auto* errors = reinterpret_cast<PictureErrors*>(info->err);
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    if (errors->show != nullptr && *errors->show) (*errors->show)(text);
}

void AbandonPicture(j_common_ptr info) {
    auto* errors = reinterpret_cast<PictureErrors*>(info->err);
    info->err->output_message(info);
    info->err->format_message(info, errors->fatal);
    std::longjmp(errors->escape, 1);
}

// Compresses the bitmap into `file`. The library may jump out of any call below, so
// nothing here needs unwinding; the sample rows come from the compressor's own pool.
bool Compress(const PackedDib& dib, std::FILE* file, const JpegWriteOptions& options,
              PictureErrors& errors, std::string& error) {
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&errors.base);
    errors.base.output_message = ShowMessage;
    errors.base.error_exit = AbandonPicture;
    errors.show = &options.showLibraryMessage;
    if (setjmp(errors.escape) != 0) {
        jpeg_destroy_compress(&info);
        if (error.empty()) error = errors.fatal;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(dib.Width());
    info.image_height = JDIMENSION(dib.Height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    // Full colour resolution: halving it would smear the colour of small details (a
    // number plate, a traffic light) that the picture is kept for.
    info.comp_info[0].h_samp_factor = 1;
    info.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    if (!options.exif.empty()) {
        jpeg_write_marker(&info, JPEG_APP0 + 1, options.exif.data(), unsigned(options.exif.size()));
    }
    const int rowLength = 3 * dib.Width();
    JSAMPARRAY rows = info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                             JDIMENSION(rowLength), JDIMENSION(dib.Height()));
    if (DibToRgbRows(&dib, rowLength, rows, error)) {
        jpeg_write_scanlines(&info, rows, JDIMENSION(dib.Height()));
    }
    // Without the rows this raises the library's "too few scanlines" error.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return error.empty();
}

// The file must read back as a whole picture of the size that was written.
bool ReadsBack(const std::string& path, const PackedDib& dib, const std::string& fileName,
               std::string& error) {
    const std::optional<DecodedJpeg> back = ReadJpeg(path, error);
    if (!back) {
        error = "The written picture does not read back: " + fileName + " (" + error + ")";
        return false;
    }
    if (back->width != dib.Width() || back->height != dib.Height()) {
        error = "The written picture has the wrong size: " + fileName;
        return false;
    }
    return true;
}

// The user's sentence for a failure of the picture's file: what could not be done to the
// file, and the system's reason or the file's own account.
std::string FileError(const VerifiedFileWriter& file, const std::string& fileName) {
    using Step = VerifiedFileWriter::Step;
    const char* what = file.FailedStep() == Step::Create   ? "Cannot open "
                       : file.FailedStep() == Step::Rename ? "Cannot save "
                                                           : "Cannot write ";
    return what + fileName + ": " +
           (file.ErrorNumber() ? std::string(std::strerror(file.ErrorNumber())) : file.Error());
}

}  // namespace

bool WriteJpeg(const PackedDib* dib, const std::string& fileName, std::string* error,
               const JpegWriteOptions& options) {
    if (error == nullptr) return false;
    if (dib == nullptr || fileName.empty()) {
        *error = "Invalid input data";
        return false;
    }
    error->clear();
    // An Exif block longer than one segment cannot be written.
    if (options.exif.size() > 65533) {
        *error = "Invalid input data";
        return false;
    }
    VerifiedFileWriter file(fileName);
    file.SetWriteFailureSeam(options.writeFailureSeam);
    std::FILE* stream = file.Open() ? file.Stream() : nullptr;
    if (stream == nullptr) {
        *error = FileError(file, fileName);
        return false;
    }
    PictureErrors errors{};
    if (!Compress(*dib, stream, options, errors, *error)) return false;
    if (!file.Finish()) {
        *error = FileError(file, fileName);
        return false;
    }
    if (!ReadsBack(file.TemporaryPath(), *dib, fileName, *error)) return false;
    if (!file.Commit()) {
        *error = FileError(file, fileName);
        return false;
    }
    return true;
}

}  // namespace tavi
