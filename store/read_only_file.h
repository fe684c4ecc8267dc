#pragma once
// A file opened read-only with exact-size reads: a read either fills the whole
// request or reports failure.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tavi {

class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile() { Close(); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    // Reads exactly n bytes at the current position; false on a short read.
    bool ReadExact(void* out, std::size_t n);
    bool Seek(std::int64_t offset);
    // Moves the position forward by n bytes without reading them.
    bool Skip(std::int64_t n);
    std::int64_t Tell() const;
    // Length of the file in bytes, or -1.
    std::int64_t Length() const;

    static bool Exists(const std::string& path);
    static bool IsRegularFile(const std::string& path);

private:
    std::FILE* file_ = nullptr;
};

}  // namespace tavi
