/*
 * Keeps its own read position and passes it to each ReadAt, so Seek and Skip only change a number
 * and may go past the end, where the next read fails. ReadExact serves what it can from the
 * window, then either refills it at the position or reads straight into the caller's buffer.
 */
#include "store/read_only_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace tavi {

bool ReadOnlyFile::Open(const std::string& path, Buffering buffering) {
    Close();
    if (!file_.Open(path)) return false;
    buffering_ = buffering;
    // A small file needs no more window than it has bytes; a window kept from a file
    // before is used again when it is large enough.
    wantedWindow_ =
        std::size_t(std::clamp<std::int64_t>(file_.Length(), kMinWindowBytes, kWindowBytes));
    // Only a window that is too small is dropped; ReadExact allocates the new one when it first
    // needs it.
    if (window_ && windowCapacity_ < wantedWindow_) window_.reset();
    position_ = 0;
    windowStart_ = 0;
    windowLength_ = 0;
    return true;
}

void ReadOnlyFile::Close() {
    file_.Close();
    position_ = 0;
    // Length 0 makes the old bytes unreachable while the buffer stays for the next Open.
    windowLength_ = 0;
}

bool ReadOnlyFile::ReadExact(void* out, std::size_t n) {
    if (!file_.IsOpen()) return false;
    auto* dest = static_cast<std::uint8_t*>(out);
    while (n > 0) {
        const std::int64_t inWindow = position_ - windowStart_;
        if (inWindow >= 0 && inWindow < std::int64_t(windowLength_)) {
            const std::size_t take = std::min(n, windowLength_ - std::size_t(inWindow));
            std::memcpy(dest, window_.get() + inWindow, take);
            dest += take;
            n -= take;
            position_ += std::int64_t(take);
            continue;
        }
        // Tested on what is still missing: of 200,000 bytes with 10,000 in the window, those are
        // copied and the other 190,000, over half of 262,144, are read directly.
        if (buffering_ == Buffering::None || n >= kWindowBytes / 2) {  // no extra copy
            const std::size_t got = file_.ReadAt(position_, dest, n);
            position_ += std::int64_t(got);
            return got == n;
        }
        if (!window_) {
            windowCapacity_ = wantedWindow_;
            window_ = std::make_unique_for_overwrite<std::uint8_t[]>(windowCapacity_);
        }
        windowStart_ = position_;
        // A partly filled window is no failure: the loop copies it and tries again behind it, and
        // only 0 bytes end the read.
        windowLength_ = file_.ReadAt(position_, window_.get(), windowCapacity_);
        if (windowLength_ == 0) return false;
    }
    return true;
}

bool ReadOnlyFile::Seek(std::int64_t offset) {
    if (!file_.IsOpen() || offset < 0) return false;
    position_ = offset;
    return true;
}

// The limit is tested by subtraction, since position_ + n itself could overflow.
bool ReadOnlyFile::Skip(std::int64_t n) {
    if (!file_.IsOpen() || n < 0 || position_ > std::numeric_limits<std::int64_t>::max() - n)
        return false;
    position_ += n;
    return true;
}

std::int64_t ReadOnlyFile::Length() const { return file_.Length(); }

bool ReadOnlyFile::Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool ReadOnlyFile::IsRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace tavi
