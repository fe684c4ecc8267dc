#include "export/verified_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "base/verified_file_writer.h"

namespace tavi {

namespace {

constexpr std::size_t kBlockBytes = 4 << 20;
// Sources up to this size are read a second time and compared by digest.
constexpr std::uint64_t kRehashBytes = 1 << 20;

bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Opens a store file for reading without touching its access time when the system
// lets this user do so. O_NONBLOCK: a FIFO is refused at once (below) instead of
// waiting for a writer that never comes; it means nothing for a regular file.
int OpenSource(const std::string& path) {
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(path.c_str(), kFlags | O_NOATIME);
    if (fd < 0 && errno == EPERM) fd = ::open(path.c_str(), kFlags);
    return fd;
}

// What tells that a file was rewritten: a copy is only good when these are the same
// before and after it was read.
struct FileState {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileState& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

FileState StateOf(const struct stat& st) {
    return FileState{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// Reads the whole source, handing each block to `take`; false stops the read.
template <typename Take>
bool ReadSource(const std::string& path, const std::atomic<bool>* cancel, std::string& error,
                bool& cancelled, bool& changed, Take take) {
    const int fd = OpenSource(path);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
        ::close(fd);
        return false;
    }
    const FileState before = StateOf(st);
    std::uint64_t bytesRead = 0;
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(kBlockBytes);
    bool ok = true;
    for (;;) {
        if (Cancelled(cancel)) {
            cancelled = true;
            ok = false;
            break;
        }
        const ssize_t got = ::read(fd, block.get(), kBlockBytes);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            ok = false;
            break;
        }
        if (got == 0) break;
        bytesRead += std::uint64_t(got);
        if (!take(block.get(), std::size_t(got))) {
            ok = false;
            break;
        }
    }
    if (ok) {
        // The file read must be the file that was there when the read began, whole, and
        // still that file under its name: a recorder writing into it meanwhile gives a
        // mix of old and new bytes that no backup may call a copy.
        struct stat after {
        }, named{};
        if (::fstat(fd, &after) != 0 || !(StateOf(after) == before) ||
            bytesRead != std::uint64_t(before.size) || ::stat(path.c_str(), &named) != 0 ||
            !(StateOf(named) == before)) {
            error = path + " changed while it was read";
            changed = true;
            ok = false;
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

FileDigest VerifiedCopy::HashSource(const std::string& source, const Progress& progress,
                                    const std::atomic<bool>* cancel) {
    FileDigest result;
    Sha256 hash;
    bool cancelled = false, changed = false;
    result.ok = ReadSource(source, cancel, result.error, cancelled, changed,
                           [&](const std::uint8_t* data, std::size_t n) {
                               hash.Update(data, n);
                               result.size += n;
                               if (progress) progress(n);
                               return true;
                           });
    if (cancelled) result.error = "cancelled";
    if (result.ok) result.digest = hash.Final();
    return result;
}

CopyOutcome VerifiedCopy::Copy(const std::string& source, const std::string& target,
                               const Progress& progress) const {
    CopyOutcome outcome;
    VerifiedFileWriter file(target, VerifiedFileWriter::Existing::Replace);
    file.SetWriteFailureSeam(seam_);
    if (!file.Open()) {
        outcome.error = file.Error();
        return outcome;
    }
    Sha256 hash;
    bool writeFailed = false;
    const bool read =
        ReadSource(source, cancel_, outcome.error, outcome.cancelled, outcome.sourceChanged,
                   [&](const std::uint8_t* data, std::size_t n) {
                       hash.Update(data, n);
                       outcome.size += n;
                       if (!file.Write(data, n)) {
                           writeFailed = true;
                           return false;
                       }
                       if (progress) progress(n);
                       if (blockRead_) blockRead_(source);
                       return true;
                   });
    if (!read) {
        if (writeFailed) {
            outcome.error = file.Error();
            outcome.outOfSpace = file.OutOfSpace();
        } else if (outcome.cancelled) {
            outcome.error = "cancelled";
            outcome.sourceChanged = false;
        } else {
            outcome.sourceFailed = true;
        }
        file.Abort();
        return outcome;
    }
    outcome.digest = hash.Final();
    // Where it is cheap, the source is read once more: a rewrite that kept its size and
    // times (a clock set back, a copy tool keeping times) still shows in its bytes.
    if (outcome.size <= kRehashBytes) {
        bool cancelledAgain = false, changedAgain = false;
        Sha256 again;
        std::string ignored;
        if (!ReadSource(source, cancel_, ignored, cancelledAgain, changedAgain,
                        [&](const std::uint8_t* data, std::size_t n) {
                            again.Update(data, n);
                            return true;
                        }) ||
            again.Final() != outcome.digest) {
            file.Abort();
            outcome.cancelled = cancelledAgain;
            outcome.sourceChanged = !cancelledAgain;
            outcome.sourceFailed = !cancelledAgain;
            outcome.error = cancelledAgain ? "cancelled" : source + " changed while it was read";
            return outcome;
        }
    }
    if (!file.Commit(&outcome.digest)) {
        outcome.error = file.Error();
        outcome.outOfSpace = file.OutOfSpace();
        return outcome;
    }
    if (progress) progress(outcome.size);  // the read-back check
    outcome.ok = true;
    return outcome;
}

}  // namespace tavi
