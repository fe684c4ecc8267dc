#include "capture/evidence_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace tavi {

namespace {

std::string Reason() { return std::strerror(errno); }

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process's file-creation mask, read without changing it (umask() would, and other
// threads may create files meanwhile).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 022;
}

}  // namespace

CEvidenceFile::CEvidenceFile(std::string finalPath) : finalPath_(std::move(finalPath)) {}

CEvidenceFile::~CEvidenceFile() {
    CloseQuietly();
    if (!committed_ && !temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
}

bool CEvidenceFile::Open(std::string* error) {
    const std::string pattern = FolderOf(finalPath_) + "/." + NameOf(finalPath_) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = "Cannot open " + finalPath_ + ": " + Reason();
        return false;
    }
    temporaryPath_ = name.data();
    // mkostemp makes the file private; the picture gets the usual permissions.
    ::fchmod(fd, 0666 & ~CurrentUmask());
    stream_ = ::fdopen(fd, "wb");
    if (stream_ == nullptr) {
        *error = "Cannot open " + finalPath_ + ": " + Reason();
        ::close(fd);
        return false;
    }
    return true;
}

bool CEvidenceFile::Finish(std::string* error) {
    if (stream_ == nullptr) {
        *error = "Cannot write " + finalPath_ + ": the file is not open";
        return false;
    }
    bool ok = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
    if (ok && ::fsync(::fileno(stream_)) != 0) ok = false;
    const std::string reason = ok ? std::string() : Reason();
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!ok || !closed) {
        *error = "Cannot write " + finalPath_ + ": " + (ok ? Reason() : reason);
        return false;
    }
    return true;
}

bool CEvidenceFile::Commit(std::string* error) {
    if (stream_ != nullptr || temporaryPath_.empty()) {
        *error = "Cannot write " + finalPath_ + ": the file is not finished";
        return false;
    }
    if (::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
        *error = "Cannot save " + finalPath_ + ": " + Reason();
        return false;
    }
    committed_ = true;
    // The new name must survive a power cut as well as the data did.
    const int folder = ::open(FolderOf(finalPath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void CEvidenceFile::CloseQuietly() {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
}

}  // namespace tavi
