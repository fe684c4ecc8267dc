/*
 * Writes a file under a hidden temporary name and gives it the target name only after its bytes
 * were read back and matched. The calls run Open, Write any number of times, then Commit; Write
 * feeds a running digest and a buffer, and Commit flushes, syncs, closes, reads back and renames
 * in that order. Errors before the rename end in Abort, which closes and deletes the temporary
 * file, and the error text stays readable afterwards. Leftovers of interrupted runs are recognized
 * by the shape of their names alone.
 */
#include "export/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "base/write_failure_seam.h"

namespace tavi {

namespace {

constexpr std::size_t kBufferBytes = 1 << 20;
constexpr std::size_t kReadBackBlock = 1 << 20;
constexpr char kTemporaryMark[] = ".partial-";
constexpr std::size_t kSuffixLength = 8;

// "clip.mp4" gives ".", "/clip.mp4" gives "/" and "/a/clip.mp4" gives "/a".
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RandomSuffix() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<std::uint64_t> counter{0};
    std::random_device device;
    // The counter makes seeds differ between calls even if the random device repeats its values.
    std::mt19937_64 generator((std::uint64_t(device()) << 32) ^ device() ^ counter.fetch_add(1));
    std::string suffix;
    for (std::size_t i = 0; i < kSuffixLength; ++i)
        suffix += kLetters[generator() % (sizeof kLetters - 1)];
    return suffix;
}

bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync folders
    ::close(fd);
    return ok;
}

}  // namespace

AtomicFile::AtomicFile(std::string target, Existing existing)
    : target_(std::move(target)), existing_(existing) {}

AtomicFile::~AtomicFile() { Abort(); }

// Returns false so that callers can fail in one statement. An `error` of 0 means there is no
// system cause: the text ends after the target and OutOfSpace stays false.
bool AtomicFile::Fail(const std::string& what, int error) {
    errorNumber_ = error;
    error_ =
        what + " " + target_ + (error ? std::string(": ") + std::strerror(error) : std::string());
    Abort();
    return false;
}

// Drops any unfinished attempt first, so one object can be opened again for the same target.
bool AtomicFile::Open() {
    Abort();
    committed_ = false;
    size_ = 0;
    buffered_ = 0;
    error_.clear();
    errorNumber_ = 0;
    hash_.Final();  // starts the running digest afresh

    const std::string folder = FolderOf(target_);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error_ = "cannot write " + target_ + ": the folder " + folder + " does not exist";
        return false;
    }
    // O_EXCL refuses a name already in use, and only that error is worth another random suffix;
    // others end the loop at once.
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        // Staying in the target's folder keeps the later rename within one directory.
        // "/v/clip.mp4" becomes "/v/.clip.mp4.partial-" plus eight random characters.
        temporary_ = folder + "/." + NameOf(target_) + kTemporaryMark + RandomSuffix();
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const int error = errno;
        // Cleared before Fail, whose Abort would otherwise delete a file of that name which this
        // object did not create.
        temporary_.clear();
        return Fail("cannot create a temporary file for", error);
    }
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferBytes);
    return true;
}

// Loops because write may take only part of the data. When a seam allows fewer bytes than asked,
// those are still written before the failure, as on a device that fills up midway.
bool AtomicFile::WriteToFile(const std::uint8_t* data, std::size_t length) {
    const std::size_t allowed = seam_ ? seam_->Allow(length) : length;
    std::size_t done = 0;
    while (done < allowed) {
        const ssize_t put = ::write(fd_, data + done, allowed - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return Fail("cannot write", errno);
        done += std::size_t(put);
    }
    if (allowed < length) return Fail("cannot write", seam_->Error());
    return true;
}

bool AtomicFile::FlushBuffer() {
    const std::size_t n = buffered_;
    buffered_ = 0;
    return n == 0 || WriteToFile(buffer_.get(), n);
}

bool AtomicFile::Write(const void* data, std::size_t length) {
    if (fd_ < 0) {
        // Keeps the first cause if an earlier failure already closed the file.
        if (error_.empty()) error_ = "cannot write " + target_ + ": the file is not open";
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Digest and size count bytes on acceptance, so they run ahead of the file while data sits in
    // the buffer.
    hash_.Update(bytes, length);
    size_ += length;
    // With 1,000,000 bytes buffered, another 100,000 would pass the 1,048,576 limit, so the buffer
    // is written out first and the new block follows it directly.
    if (buffered_ + length <= kBufferBytes) {
        std::memcpy(buffer_.get() + buffered_, bytes, length);
        buffered_ += length;
        return true;
    }
    // Large blocks go straight to the file after what is buffered.
    return FlushBuffer() && WriteToFile(bytes, length);
}

// Reads through a new descriptor, since the writing one is write-only and already closed. Commit
// must have synced before this: dropping cached pages works only on those already written to the
// device.
bool AtomicFile::ReadBack(Sha256Digest& digest) {
    const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail("cannot read back", errno);
    // Drop the cached pages, so that the bytes compared are the ones on the device.
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    Sha256 hash;
    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(kReadBackBlock);
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, block.get(), kReadBackBlock);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return Fail("cannot read back", error);
        }
        if (got == 0) break;
        hash.Update(block.get(), std::size_t(got));
        total += std::uint64_t(got);
    }
    ::close(fd);
    digest = hash.Final();
    // Checked apart from the digest so that a short or long file is reported with its byte counts.
    if (total != size_) {
        error_ = "the copy of " + target_ + " read back " + std::to_string(total) +
                 " bytes instead of " + std::to_string(size_);
        Abort();
        return false;
    }
    return true;
}

bool AtomicFile::MoveIntoPlace() {
    if (existing_ == Existing::Replace) {
        if (::rename(temporary_.c_str(), target_.c_str()) != 0)
            return Fail("cannot rename into", errno);
        return true;
    }
    // The kernel checks for the target and renames in one step, so a file that appears in the
    // meantime is not overwritten.
    if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST) return Fail("will not replace the existing file", 0);
    // File systems without the no-replace rename: a hard link fails the same way.
    if (::link(temporary_.c_str(), target_.c_str()) != 0) {
        return errno == EEXIST ? Fail("will not replace the existing file", 0)
                               : Fail("cannot rename into", errno);
    }
    ::unlink(temporary_.c_str());
    return true;
}

bool AtomicFile::Commit(const Sha256Digest* expected) {
    if (fd_ < 0) {
        if (error_.empty()) error_ = "cannot finish " + target_ + ": the file is not open";
        return false;
    }
    if (!FlushBuffer()) return false;
    if (::fsync(fd_) != 0) return Fail("cannot flush", errno);
    const int fd = fd_;
    // Given up before closing, so that Abort after a failed close does not close the same
    // descriptor number again.
    fd_ = -1;
    if (::close(fd) != 0) return Fail("cannot close", errno);

    digest_ = hash_.Final();
    // Compares what Write received with what the caller expected, before the costlier read from
    // the device.
    if (expected && *expected != digest_) {
        error_ = "the bytes written for " + target_ + " are not the bytes expected";
        Abort();
        return false;
    }
    Sha256Digest onDisk{};
    if (!ReadBack(onDisk)) return false;
    if (onDisk != digest_) {
        error_ = "the copy of " + target_ + " read back differs from what was written";
        Abort();
        return false;
    }
    if (!MoveIntoPlace()) return false;
    // The temporary name is gone after the move, so nothing is left for Abort or the destructor to
    // delete.
    temporary_.clear();
    committed_ = true;
    // Syncing the folder makes the new name itself last through a power loss. A failure here
    // returns false with the file already under its target name.
    if (!SyncFolder(FolderOf(target_))) {
        error_ = "cannot flush the folder of " + target_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Repeated calls do nothing, as the descriptor and name are reset. Error text and size are kept
// for the caller.
void AtomicFile::Abort() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffered_ = 0;
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool AtomicFile::WriteWhole(const std::string& target, const void* data, std::size_t length,
                            std::string& error, Existing existing) {
    AtomicFile file(target, existing);
    const bool ok = file.Open() && file.Write(data, length) && file.Commit();
    if (!ok) error = file.Error();
    return ok;
}

// The shortest match has 18 characters: the dot, the nine of the mark and eight of suffix. The
// mark must stand right before the last eight characters, which may be anything.
bool AtomicFile::IsTemporaryName(const std::string& fileName) {
    const std::size_t mark = std::strlen(kTemporaryMark);
    if (fileName.size() < 1 + mark + kSuffixLength || fileName[0] != '.') return false;
    return fileName.compare(fileName.size() - kSuffixLength - mark, mark, kTemporaryMark) == 0;
}

// Files still being written match as well, so call this only while no AtomicFile is at work in the
// folder. A folder that cannot be opened counts as 0.
int AtomicFile::RemoveLeftovers(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (IsTemporaryName(name) && ::unlinkat(dirfd(dir), name.c_str(), 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace tavi
