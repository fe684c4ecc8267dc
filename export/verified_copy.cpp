#include "export/verified_copy.h"

#include <cstring>
#include <memory>
#include <optional>

#include "base/file_handle.h"
#include "base/file_identity.h"
#include "base/verified_file_writer.h"

namespace tavi {

namespace {

constexpr std::size_t kBlockBytes = 4 << 20;
// Sources up to this size are read a second time and compared by digest.
constexpr std::uint64_t kRehashBytes = 1 << 20;

bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Reads the whole source, handing each block to `take`; false stops the read.
template <typename Take>
bool ReadSource(const std::string& path, const std::atomic<bool>* cancel, std::string& error,
                bool& cancelled, bool& changed, Take take) {
    // The store file is opened as the store's reader opens it: read-only, refused at
    // once when it is a FIFO or a device, its access time left alone where allowed.
    FileHandle file;
    int openError = 0;
    if (!file.Open(path, &openError)) {
        error = openError != 0 ? "cannot open " + path + ": " + std::strerror(openError)
                               : path + " is not a regular file";
        return false;
    }
    const std::optional<FileIdentity> before = file.Identity();
    if (!before) {
        error = path + " is not a regular file";
        return false;
    }
    std::uint64_t bytesRead = 0;
    file.AdviseSequential();
    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(kBlockBytes);
    bool ok = true;
    for (;;) {
        if (Cancelled(cancel)) {
            cancelled = true;
            ok = false;
            break;
        }
        int readError = 0;
        const std::size_t got =
            file.ReadAt(std::int64_t(bytesRead), block.get(), kBlockBytes, &readError);
        if (readError != 0) {
            error = "cannot read " + path + ": " + std::strerror(readError);
            ok = false;
            break;
        }
        if (got == 0) break;
        bytesRead += got;
        if (!take(block.get(), got)) {
            ok = false;
            break;
        }
        if (got < kBlockBytes) break;  // the end of the file
    }
    if (ok) {
        // The file read must be the file that was there when the read began, whole, and
        // still that file under its name: a recorder writing into it meanwhile gives a
        // mix of old and new bytes that no backup may call a copy.
        if (file.Identity() != before || bytesRead != std::uint64_t(before->size) ||
            RegularFileIdentity(path) != before) {
            error = path + " changed while it was read";
            changed = true;
            ok = false;
        }
    }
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
