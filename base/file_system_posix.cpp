/*
 * Answers from one stat() or statvfs() call each; a failure for whatever reason, not just a
 * missing path, comes back as an empty optional.
 */
#include "base/file_system.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace tavi {

std::optional<FileNode> NodeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileNode{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

std::optional<std::uint64_t> FreeBytesOf(const std::string& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
    // f_bavail counts blocks of f_frsize bytes, so 1000 blocks of 4096 give 4096000.
    return std::uint64_t(info.f_bavail) * std::uint64_t(info.f_frsize);
}

}  // namespace tavi
