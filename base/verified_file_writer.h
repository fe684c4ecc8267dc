#pragma once
// The one writer of what the programs write for their user (pictures, clips, backups,
// manifests): each file is either whole and verified under its final name or not there
// at all. The bytes go to a temporary name in the target folder, are flushed to the
// device, read back and compared by SHA-256, and only then renamed to the target name.
// Any failure removes the temporary file, leaves an existing file of the target name as
// it was, and says what failed.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "base/sha256.h"

namespace tavi {

class WriteFailureSeam;

class VerifiedFileWriter {
public:
    // What Commit does when a file of the target name already exists.
    enum class Existing {
        Replace,  // the verified new file takes its place
        Keep,     // Commit fails and the existing file stays
    };

    explicit VerifiedFileWriter(std::string target, Existing existing = Existing::Replace);
    // Removes the temporary file unless Commit succeeded.
    ~VerifiedFileWriter();
    VerifiedFileWriter(const VerifiedFileWriter&) = delete;
    VerifiedFileWriter& operator=(const VerifiedFileWriter&) = delete;

    // The step a failure happened in.
    enum class Step {
        None,
        Create,  // the temporary file could not be made (a missing folder included)
        Write,   // writing, flushing or closing the temporary file
        Verify,  // reading it back, or its bytes differ from what was written or expected
        Rename,  // putting it in place, or making that durable
    };

    // Creates the temporary file beside the target. The target folder must exist.
    bool Open();
    bool Write(const void* data, std::size_t length);
    // A stream on the open file for writers that take a FILE* (it stays valid until
    // Finish, Commit or Abort). Its writes go to the file at once, so that a failing
    // write fails the stream's own write call; the file's error says why.
    std::FILE* Stream();
    // Flushes and syncs the temporary file, closes it, then reads it back and compares
    // its digest with the bytes given to Write (and with `expected` when given). The
    // temporary file then holds exactly those bytes and may be checked further before
    // Commit. False, with the temporary file removed and Error() saying why, when any
    // step fails.
    bool Finish(const Sha256Digest* expected = nullptr);
    // Finishes the file when that is not done yet, then renames it to the target name
    // and syncs the folder. False, with Error() saying why, when any step fails; the
    // temporary file is then removed.
    bool Commit(const Sha256Digest* expected = nullptr);
    // Gives up: the temporary file is removed. Safe to call at any time.
    void Abort();

    const std::string& Target() const { return target_; }
    const std::string& TemporaryPath() const { return temporary_; }
    // Why the last operation failed: one sentence naming the file and the cause.
    const std::string& Error() const { return error_; }
    // The step of the last failure and the system's error number (0 when the system
    // reported none, as for bytes that differ).
    Step FailedStep() const { return failedStep_; }
    int ErrorNumber() const { return errorNumber_; }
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
    friend struct VerifiedFileWriterStream;
    bool Fail(Step step, const std::string& what, int error);
    bool FailWith(Step step, std::string sentence);
    void CloseStream();
    bool FlushBuffer();
    bool WriteToFile(const std::uint8_t* data, std::size_t length);
    bool ReadBack(Sha256Digest& digest);
    bool MoveIntoPlace();

    std::string target_;
    Existing existing_;
    std::string temporary_;
    int fd_ = -1;
    std::FILE* stream_ = nullptr;
    bool finished_ = false;
    bool committed_ = false;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t buffered_ = 0;
    std::uint64_t size_ = 0;
    Sha256 hash_;
    Sha256Digest digest_{};
    std::string error_;
    Step failedStep_ = Step::None;
    int errorNumber_ = 0;
    WriteFailureSeam* seam_ = nullptr;
};

}  // namespace tavi
