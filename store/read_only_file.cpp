#include "store/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace tavi {

bool ReadOnlyFile::Open(const std::string& path, Buffering buffering) {
    Close();
    // Without O_NONBLOCK, opening a FIFO waits for a writer, for ever on a card (the flag
    // means nothing for the regular files that are kept). Reading leaves even the access
    // time of the store's files alone where the system lets this user ask for that.
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    fd_ = ::open(path.c_str(), kFlags | O_NOATIME);
    if (fd_ < 0 && errno == EPERM) fd_ = ::open(path.c_str(), kFlags);
    if (fd_ < 0) return false;
    struct stat st {};
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return false;
    }
    buffering_ = buffering;
    // A small file needs no more window than it has bytes; a window kept from a file
    // before is used again when it is large enough.
    wantedWindow_ =
        std::size_t(std::clamp<std::int64_t>(st.st_size, kMinWindowBytes, kWindowBytes));
    if (window_ && windowCapacity_ < wantedWindow_) window_.reset();
    position_ = 0;
    windowStart_ = 0;
    windowLength_ = 0;
    return true;
}

void ReadOnlyFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    position_ = 0;
    windowLength_ = 0;
}

std::size_t ReadOnlyFile::ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) const {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd_, out + done, n - done, off_t(offset + std::int64_t(done)));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // end of file or a read error: both end the read short
        done += std::size_t(got);
    }
    return done;
}

bool ReadOnlyFile::ReadExact(void* out, std::size_t n) {
    if (fd_ < 0) return false;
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
        if (buffering_ == Buffering::None || n >= kWindowBytes / 2) {  // no extra copy
            const std::size_t got = ReadAt(position_, dest, n);
            position_ += std::int64_t(got);
            return got == n;
        }
        if (!window_) {
            windowCapacity_ = wantedWindow_;
            window_ = std::make_unique_for_overwrite<std::uint8_t[]>(windowCapacity_);
        }
        windowStart_ = position_;
        windowLength_ = ReadAt(position_, window_.get(), windowCapacity_);
        if (windowLength_ == 0) return false;
    }
    return true;
}

bool ReadOnlyFile::Seek(std::int64_t offset) {
    if (fd_ < 0 || offset < 0) return false;
    position_ = offset;
    return true;
}

bool ReadOnlyFile::Skip(std::int64_t n) {
    if (fd_ < 0 || n < 0 || position_ > std::numeric_limits<std::int64_t>::max() - n) return false;
    position_ += n;
    return true;
}

std::int64_t ReadOnlyFile::Length() const {
    if (fd_ < 0) return -1;
    struct stat st {};
    if (fstat(fd_, &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool ReadOnlyFile::Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

bool ReadOnlyFile::IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace tavi
