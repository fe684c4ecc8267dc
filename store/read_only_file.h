#pragma once
// A file opened read-only with exact-size reads: a read either fills the whole
// request or reports failure. Reads go through a window of the file held in memory,
// so that the many small headers of a record walk cost no system call each; reads
// larger than the window go straight into the caller's buffer. The system's side of
// the reads is FileHandle's.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/file_handle.h"

namespace tavi {

class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Window: reads go through the in-memory window. None: every read is a system call
    // straight into the caller's buffer, for files read in a few large blocks.
    enum class Buffering { Window, None };

    // Opens a regular file; folders, devices and FIFOs are refused without waiting.
    bool Open(const std::string& path, Buffering buffering = Buffering::Window);
    void Close();
    bool IsOpen() const { return file_.IsOpen(); }

    // Reads exactly n bytes at the current position; false on a short read, which
    // leaves the position where the bytes ran out.
    bool ReadExact(void* out, std::size_t n);
    bool Seek(std::int64_t offset);
    // Moves the position forward by n bytes without reading them.
    bool Skip(std::int64_t n);
    std::int64_t Tell() const { return file_.IsOpen() ? position_ : -1; }
    // Length of the file in bytes, or -1.
    std::int64_t Length() const;

    static bool Exists(const std::string& path);
    static bool IsRegularFile(const std::string& path);

private:
    static constexpr std::size_t kWindowBytes = 256 * 1024;
    static constexpr std::size_t kMinWindowBytes = 4096;

    FileHandle file_;
    Buffering buffering_ = Buffering::Window;
    std::int64_t position_ = 0;
    std::unique_ptr<std::uint8_t[]> window_;
    std::int64_t windowStart_ = 0;    // file offset of window_[0]
    std::size_t windowLength_ = 0;    // valid bytes in window_
    std::size_t windowCapacity_ = 0;  // bytes of window_
    std::size_t wantedWindow_ = kWindowBytes;
};

}  // namespace tavi
