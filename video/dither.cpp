/*
 * Owns one reusable picture buffer and fills it with BGR or YUY2 conversions of planar pictures.
 * PrepareBuffer has to succeed first: it sets the size against which Holds checks each conversion.
 * It also refreshes the process-wide value from which ProcessBgrForm picks the default colour
 * form.
 */
#include "video/dither.h"

#include <cstring>
#include <new>

#include "video/bgr_conversion.h"
#include "video/cpu_features.h"
#include "video/yuv420_layout.h"
#include "video/yuv_to_yuy2.h"

namespace tavi {
namespace {

constexpr std::size_t kAlignment = 16;   // the picture starts on a vector boundary
constexpr std::size_t kSpareBytes = 32;  // slack for readers that fetch whole vectors

}  // namespace

BgrForm ProcessBgrForm() { return VectorUnit() != 0 ? BgrForm::kFast : BgrForm::kTable; }

// Memory from the aligned operator new[] has to go back through the matching aligned delete, which
// the default deleter would not call.
void CDither::AlignedFree::operator()(std::uint8_t* p) const {
    ::operator delete[](p, std::align_val_t(kAlignment));
}

bool CDither::PrepareBuffer(int width, int height) {
    RefreshVectorUnit();
    if (width < 0 || height < 0) {
        storage_.reset();
        capacity_ = 0;
        buffer_ = nullptr;
        width_ = height_ = 0;
        return false;
    }
    const std::size_t pictureBytes =
        3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t needed = pictureBytes + kSpareBytes;
    if (needed > capacity_) {
        // The old block goes before the new one is requested, so the two never exist at once, and
        // a failed request leaves no buffer and a size of 0 x 0.
        storage_.reset();
        capacity_ = 0;
        buffer_ = nullptr;
        width_ = height_ = 0;
        auto* raw = static_cast<std::uint8_t*>(
            ::operator new[](needed, std::align_val_t(kAlignment), std::nothrow));
        if (!raw) {
            return false;
        }
        storage_.reset(raw);
        capacity_ = needed;
        buffer_ = raw;
    }
    std::memset(buffer_, 0, pictureBytes);
    width_ = width;
    height_ = height;
    return true;
}

bool CDither::Holds(int width, int height, std::size_t bytesPerPixel) const {
    if (!buffer_ || width < 0 || height < 0) {
        return false;
    }
    // The limit is the prepared picture, not capacity_, which may be larger from an earlier one.
    // Preparing 100 x 10 gives 3000 bytes, so a YUY2 picture of 150 x 10 just fits.
    const std::size_t prepared =
        3 * static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    return bytesPerPixel * static_cast<std::size_t>(width) * static_cast<std::size_t>(height) <=
           prepared;
}

const std::uint8_t* CDither::ConvertBgr24(const YuvPlanes& planes, int width, int height) {
    return ConvertBgr24(planes, width, height, ProcessBgrForm());
}

const std::uint8_t* CDither::ConvertBgr24(const YuvPlanes& planes, int width, int height,
                                          BgrForm form) {
    if (!Holds(width, height, 3)) {
        return nullptr;
    }
    ConvertToBgr24(planes, width, height, form, BottomUpRows(buffer_, width, height));
    return buffer_;
}

const std::uint8_t* CDither::ConvertYuy2(const YuvPlanes& planes, int width, int height) {
    if (!Holds(width, height, 2)) {
        return nullptr;
    }
    Yuv420ToYuy2(width, height, ChromaWidth(width), planes, buffer_);
    return buffer_;
}

}  // namespace tavi
