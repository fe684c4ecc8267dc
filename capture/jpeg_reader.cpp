/*
 * Decodes a JPEG file to RGB with libjpeg and treats the library's warnings as failures. Fail
 * stores the message and jumps back into Decode, which releases the decompressor and returns
 * false; ReadJpeg then closes the file and adds the path to the message.
 */
#include "capture/jpeg_reader.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

namespace tavi {

namespace {

// base must stay first: the library hands back a pointer to it, which Fail casts to the whole
// struct.
struct StrictErrors {
    jpeg_error_mgr base;
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

void Fail(j_common_ptr info) {
    auto* errors = reinterpret_cast<StrictErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->escape, 1);
}

// Warnings (data cut short, corrupt entropy data) are failures here.
void Warn(j_common_ptr info, int level) {
    // Negative levels are warnings; the others are trace messages and are dropped.
    if (level < 0) Fail(info);
}

// Decodes into `out`; nothing here needs unwinding, so the library may jump out of it.
bool Decode(std::FILE* file, DecodedJpeg& out, StrictErrors& errors) {
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = Fail;
    errors.base.emit_message = Warn;
    if (setjmp(errors.escape) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Has to be set between reading the header and starting the decompression, which fixes the
    // output format.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = int(info.output_width);
    out.height = int(info.output_height);
    out.rgb.resize(std::size_t(out.width) * out.height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgb.data() + std::size_t(info.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

std::optional<DecodedJpeg> ReadJpeg(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "Cannot read " + path;
        return std::nullopt;
    }
    // Both live outside Decode, so the jump leaves them intact and the message can still be read.
    DecodedJpeg picture;
    StrictErrors errors{};
    const bool ok = Decode(file, picture, errors);
    std::fclose(file);
    if (!ok) {
        error = "Not a readable JPEG: " + path + ": " + errors.message;
        return std::nullopt;
    }
    return picture;
}

}  // namespace tavi
