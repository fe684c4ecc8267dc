#pragma once
// What a path leads to, asked of the file system without opening it: which file or
// folder it is, whatever name it is reached by, and how much room its file system has
// left. file_system_posix.cpp is the form for POSIX systems.

#include <cstdint>
#include <optional>
#include <string>

namespace tavi {

// One file or folder of one file system.
struct FileNode {
    std::uint64_t device = 0, inode = 0;
    bool operator==(const FileNode&) const = default;
};

// The file or folder at `path` (links followed); empty when there is nothing there.
std::optional<FileNode> NodeOf(const std::string& path);

// Bytes an unprivileged user may still write on the file system that holds `path`.
std::optional<std::uint64_t> FreeBytesOf(const std::string& path);

}  // namespace tavi
