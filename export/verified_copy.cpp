#include "export/verified_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "export/atomic_file.h"

namespace tavi {

namespace {

constexpr std::size_t kBlockBytes = 4 << 20;

bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Opens a store file for reading without touching its access time when the system
// lets this user do so.
int OpenSource(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
    if (fd < 0 && errno == EPERM) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return fd;
}

// Reads the whole source, handing each block to `take`; false stops the read.
template <typename Take>
bool ReadSource(const std::string& path, const std::atomic<bool>* cancel, std::string& error,
                bool& cancelled, Take take) {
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
        if (!take(block.get(), std::size_t(got))) {
            ok = false;
            break;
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
    bool cancelled = false;
    result.ok = ReadSource(source, cancel, result.error, cancelled,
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
    AtomicFile file(target, AtomicFile::Existing::Replace);
    file.SetWriteFailureSeam(seam_);
    if (!file.Open()) {
        outcome.error = file.Error();
        return outcome;
    }
    Sha256 hash;
    bool writeFailed = false;
    const bool read = ReadSource(source, cancel_, outcome.error, outcome.cancelled,
                                 [&](const std::uint8_t* data, std::size_t n) {
                                     hash.Update(data, n);
                                     outcome.size += n;
                                     if (!file.Write(data, n)) {
                                         writeFailed = true;
                                         return false;
                                     }
                                     if (progress) progress(n);
                                     return true;
                                 });
    if (!read) {
        if (writeFailed) {
            outcome.error = file.Error();
            outcome.outOfSpace = file.OutOfSpace();
        } else if (outcome.cancelled) {
            outcome.error = "cancelled";
        } else {
            outcome.sourceFailed = true;
        }
        file.Abort();
        return outcome;
    }
    outcome.digest = hash.Final();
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
