#include "base/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tavi {

namespace {

FileIdentity IdentityOf(const struct stat& st) {
    return FileIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino),
                        std::int64_t(st.st_size),
                        std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                        std::int64_t(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
}

}  // namespace

bool FileHandle::Open(const std::string& path, int* error) {
    Close();
    // Without O_NONBLOCK, opening a FIFO waits for a writer, for ever on a card (the flag
    // means nothing for the regular files that are kept). Reading leaves even the access
    // time of the store's files alone where the system lets this user ask for that.
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(path.c_str(), kFlags | O_NOATIME);
    if (fd < 0 && errno == EPERM) fd = ::open(path.c_str(), kFlags);
    if (fd < 0) {
        if (error) *error = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = 0;
        return false;
    }
    handle_ = fd;
    return true;
}

void FileHandle::Close() {
    if (handle_ != kNone) ::close(int(handle_));
    handle_ = kNone;
}

std::size_t FileHandle::ReadAt(std::int64_t offset, void* out, std::size_t n, int* error) const {
    if (error) *error = 0;
    if (handle_ == kNone) return 0;
    auto* dest = static_cast<char*>(out);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got =
            ::pread(int(handle_), dest + done, n - done, off_t(offset + std::int64_t(done)));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && error) *error = errno;
        if (got <= 0) break;  // end of file or a read error: both end the read short
        done += std::size_t(got);
    }
    return done;
}

std::int64_t FileHandle::Length() const {
    struct stat st {};
    if (handle_ == kNone || ::fstat(int(handle_), &st) != 0) return -1;
    return std::int64_t(st.st_size);
}

std::optional<FileIdentity> FileHandle::Identity() const {
    struct stat st {};
    if (handle_ == kNone || ::fstat(int(handle_), &st) != 0) return std::nullopt;
    return IdentityOf(st);
}

void FileHandle::AdviseSequential() const {
    if (handle_ != kNone) ::posix_fadvise(int(handle_), 0, 0, POSIX_FADV_SEQUENTIAL);
}

}  // namespace tavi
