#pragma once
// What the store fuzz targets share: reading their input in pieces, writing store files
// and sparse day maps from it, and a folder of the process's own (memory-backed when the
// system has it, since the store is rewritten for every input) that is removed at exit,
// with the folders of fuzzing processes that ended without removing theirs.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "store/store_format.h"

namespace tavi::fuzz {

struct Input {
    const std::uint8_t* p;
    std::size_t left;
    std::vector<std::uint8_t> Take(std::size_t n) {
        n = std::min(n, left);
        std::vector<std::uint8_t> out(p, p + n);
        p += n;
        left -= n;
        return out;
    }
    std::size_t TakeByte() {
        const auto b = Take(1);
        return b.empty() ? 0 : b[0];
    }
    std::size_t TakeLength() {
        const auto b = Take(2);
        return b.size() == 2 ? std::size_t(b[0] | (b[1] << 8)) : 0;
    }
};

// Writes `bytes` as the whole file at path.
inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        std::abort();
    ::close(fd);
}

// A day map of kDayMapSize bytes that are zero but for the marks: written as a sparse
// file, so that neither side copies the 168,480 bytes of nothing.
struct Mark {
    std::size_t row;  // channel * 1440 + minute
    std::uint8_t mask;
    std::uint8_t slot[8];  // file number, index offset
};

inline void WriteDayMap(const std::string& path, const std::vector<Mark>& marks) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, off_t(kDayMapSize)) != 0) std::abort();
    for (const Mark& m : marks) {
        if (::pwrite(fd, &m.mask, 1, off_t(m.row)) != 1 ||
            ::pwrite(fd, m.slot, sizeof m.slot, off_t(kDayMaskBytes + m.row * kDaySlotSize)) !=
                ssize_t(sizeof m.slot))
            std::abort();
    }
    ::close(fd);
}

inline std::string& ProcessFolderPath() {
    static std::string path;
    return path;
}

// The process's own folder, PREFIX followed by its id, made on the first call.
inline const std::string& ProcessFolder(const char* prefix) {
    std::string& folder = ProcessFolderPath();
    if (!folder.empty()) return folder;
    const std::string base = std::filesystem::is_directory("/dev/shm")
                                 ? std::string("/dev/shm")
                                 : std::filesystem::temp_directory_path().string();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const long pid = std::strtol(name.c_str() + std::strlen(prefix), nullptr, 10);
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), ec);
    }
    folder = base + "/" + prefix + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(ProcessFolderPath(), error);
    });
    return folder;
}

}  // namespace tavi::fuzz
