#pragma once
// What tells one regular file from another, and a changed file from the same file left
// alone: the file itself whatever name it is reached by, its size and its times. Kept
// beside FileHandle: the system's part of the store, with file_identity_posix.cpp the
// form for POSIX systems.

#include <cstdint>
#include <optional>
#include <string>

namespace tavi {

struct FileIdentity {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0, changed = 0;  // nanoseconds
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the regular file at `path`; empty when there is none there (nothing,
// a folder, a device or a FIFO).
std::optional<FileIdentity> RegularFileIdentity(const std::string& path);

}  // namespace tavi
