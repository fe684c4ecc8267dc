#pragma once
// A file the program writes for its user, written so that it is either whole and
// verified under its final name or not there at all: the bytes go to a temporary name
// in the target folder, are flushed to the device, read back and compared by SHA-256,
// and only then renamed to the target name. Any failure removes the temporary file and
// leaves an existing file of the target name as it was.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "export/sha256.h"

namespace tavi {

class WriteFailureSeam;

class AtomicFile {
public:
    // What Commit does when a file of the target name already exists.
    enum class Existing {
        Replace,  // the verified new file takes its place
        Keep,     // Commit fails and the existing file stays
    };

    explicit AtomicFile(std::string target, Existing existing = Existing::Replace);
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside the target. The target folder must exist.
    bool Open();
    bool Write(const void* data, std::size_t length);
    // Flushes and syncs the temporary file, reads it back and compares its digest with
    // the bytes given to Write (and with `expected` when given), then renames it to
    // the target name and syncs the folder. False, with the temporary file removed and
    // Error() saying why, when any step fails.
    bool Commit(const Sha256Digest* expected = nullptr);
    // Gives up: the temporary file is removed. Safe to call at any time.
    void Abort();

    const std::string& Target() const { return target_; }
    const std::string& TemporaryPath() const { return temporary_; }
    // Why the last operation failed: one sentence naming the file and the cause.
    const std::string& Error() const { return error_; }
    // Whether the last failure was the target's file system running out of space.
    bool OutOfSpace() const { return errorNumber_ == ENOSPC || errorNumber_ == EDQUOT; }
    // Bytes given to Write so far and, after Commit, their digest.
    std::uint64_t Size() const { return size_; }
    const Sha256Digest& Digest() const { return digest_; }

    // Test seam: writes fail once the seam's budget is spent.
    void SetWriteFailureSeam(WriteFailureSeam* seam) { seam_ = seam; }

    // Writes `length` bytes as one whole file. False with `error` set on failure.
    static bool WriteWhole(const std::string& target, const void* data, std::size_t length,
                           std::string& error, Existing existing = Existing::Replace);

    // Whether a file name is one of the temporary names this class makes; such a file
    // is never finished work.
    static bool IsTemporaryName(const std::string& fileName);
    // Removes the temporary files that an interrupted run left in a folder; returns
    // how many were removed.
    static int RemoveLeftovers(const std::string& folder);

private:
    bool Fail(const std::string& what, int error);
    bool FlushBuffer();
    bool WriteToFile(const std::uint8_t* data, std::size_t length);
    bool ReadBack(Sha256Digest& digest);
    bool MoveIntoPlace();

    std::string target_;
    Existing existing_;
    std::string temporary_;
    int fd_ = -1;
    bool committed_ = false;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t buffered_ = 0;
    std::uint64_t size_ = 0;
    Sha256 hash_;
    Sha256Digest digest_{};
    std::string error_;
    int errorNumber_ = 0;
    WriteFailureSeam* seam_ = nullptr;
};

}  // namespace tavi
