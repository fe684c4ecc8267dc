#pragma once
// A file the user keeps as evidence. It is written under a temporary name in the folder
// of its final name and put in place by one rename once it is complete and checked, so
// a failed or interrupted write never leaves a partial file under the final name and
// never replaces a good file with a bad one.

#include <cstdio>
#include <string>

namespace tavi {

class WriteFailureSeam;

class CEvidenceFile {
public:
    explicit CEvidenceFile(std::string finalPath);
    ~CEvidenceFile();  // removes the temporary file unless it was put in place
    CEvidenceFile(const CEvidenceFile&) = delete;
    CEvidenceFile& operator=(const CEvidenceFile&) = delete;

    // Test seam: writes through Stream() fail once the seam's budget is spent, as on a
    // full disk. Set before Open.
    void SetWriteFailureSeam(WriteFailureSeam* seam) { seam_ = seam; }

    // Creates the temporary file ("." + final name + random suffix, so it never looks
    // finished). False with `error` set when it cannot be created.
    bool Open(std::string* error);
    // The open temporary file, for writing.
    std::FILE* Stream() const { return stream_; }
    const std::string& TemporaryPath() const { return temporaryPath_; }

    // Flushes the data to the disk and closes the file. False with `error` set when
    // anything was not written (a full disk shows here at the latest).
    bool Finish(std::string* error);
    // Renames the finished file to its final name, replacing a file of that name, and
    // makes the rename durable. False with `error` set; the final name is then unchanged.
    bool Commit(std::string* error);

private:
    void CloseQuietly();

    std::string finalPath_;
    std::string temporaryPath_;
    std::FILE* stream_ = nullptr;
    bool committed_ = false;
    WriteFailureSeam* seam_ = nullptr;
    int seamFd_ = -1;  // the file under a seam's stream
};

}  // namespace tavi
