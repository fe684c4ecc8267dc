#pragma once
// A regular file open for reading at given offsets: the operating system's part of the
// store's file reads. The store sees only this header; file_handle_posix.cpp is the form
// for POSIX systems, and another system brings a form of its own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/file_identity.h"

namespace tavi {

class FileHandle {
public:
    FileHandle() = default;
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Opens a regular file read-only; folders, devices and FIFOs are refused without
    // waiting. The file's access time is left alone where the system allows it. On
    // failure `error`, when given, receives the system's error number, or 0 when what
    // is there is not a regular file.
    bool Open(const std::string& path, int* error = nullptr);
    void Close();
    bool IsOpen() const { return handle_ != kNone; }

    // Reads at `offset` into out until n bytes or the end of the file and returns the
    // count; a read error ends the read short as well, and `error`, when given, receives
    // its system error number (0 when the read was not cut by an error).
    std::size_t ReadAt(std::int64_t offset, void* out, std::size_t n, int* error = nullptr) const;
    // Length of the file in bytes, or -1.
    std::int64_t Length() const;
    // The open file's identity (the file itself, not what its name leads to now).
    std::optional<FileIdentity> Identity() const;
    // Tells the system the file will be read from start to end once.
    void AdviseSequential() const;

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;  // the system's descriptor or handle
};

}  // namespace tavi
