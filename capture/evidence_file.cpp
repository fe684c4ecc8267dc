/*
 * Writes a file so that its final name shows either the old content or the complete new one. Open
 * creates a hidden temporary file in the same folder, the caller writes through the stream, Finish
 * pushes the data to disk and closes it, and Commit renames it. Each step relies on the one before
 * having returned true. The object owns the stream and the temporary file, and its destructor
 * closes and removes what was not committed. With a seam set, the stream is a custom one whose
 * writes ask the seam first.
 */
#include "capture/evidence_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "base/write_failure_seam.h"

namespace tavi {

namespace {

std::string Reason() { return std::strerror(errno); }

// The temporary file goes into this folder because rename works only within one file system.
// "a.jpg" gives ".", "/a.jpg" gives "/" and "/x/a.jpg" gives "/x".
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
        // The value is octal text after a label of six characters; strtoul skips the blank between
        // them.
        if (line.rfind("Umask:", 0) == 0) return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    // Used when no such line is found; new files then get 0666 & ~022 = 0644.
    return 022;
}

// A stream on `file` whose writes pass the seam first.
struct SeamedFile {
    int fd;
    WriteFailureSeam* seam;
};

ssize_t SeamedWrite(void* cookie, const char* data, std::size_t size) {
    auto* file = static_cast<SeamedFile*>(cookie);
    const std::size_t allowed = file->seam->Allow(size);
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on until the allowed part is out.
    while (done < allowed) {
        const ssize_t n = ::write(file->fd, data + done, allowed - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return done > 0 ? ssize_t(done) : -1;
        done += std::size_t(n);
    }
    if (allowed < size) {
        errno = file->seam->Error();
        return done > 0 ? ssize_t(done) : -1;
    }
    return ssize_t(done);
}

// Called by fclose, which is where the SeamedFile made in OpenSeamed is freed.
int SeamedClose(void* cookie) {
    auto* file = static_cast<SeamedFile*>(cookie);
    const int result = ::close(file->fd);
    delete file;
    return result;
}

std::FILE* OpenSeamed(int fd, WriteFailureSeam* seam) {
    auto* file = new SeamedFile{fd, seam};
    cookie_io_functions_t io{};
    io.write = SeamedWrite;
    io.close = SeamedClose;
    std::FILE* stream = ::fopencookie(file, "wb", io);
    if (stream == nullptr) delete file;
    return stream;
}

}  // namespace

CEvidenceFile::CEvidenceFile(std::string finalPath) : finalPath_(std::move(finalPath)) {}

CEvidenceFile::~CEvidenceFile() {
    CloseQuietly();
    if (!committed_ && !temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
}

bool CEvidenceFile::Open(std::string* error) {
    // For "/x/a.jpg" this is "/x/.a.jpg.XXXXXX"; mkostemp overwrites the X's in place, hence the
    // writable, terminated copy.
    const std::string pattern = FolderOf(finalPath_) + "/." + NameOf(finalPath_) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = "Cannot open " + finalPath_ + ": " + Reason();
        return false;
    }
    // Recorded before the stream is made, so the destructor removes the file on later errors too.
    temporaryPath_ = name.data();
    // mkostemp makes the file private; the picture gets the usual permissions.
    ::fchmod(fd, 0666 & ~CurrentUmask());
    stream_ = seam_ ? OpenSeamed(fd, seam_) : ::fdopen(fd, "wb");
    seamFd_ = seam_ ? fd : -1;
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
    // A stream from fopencookie has no descriptor for fileno to return, so the one kept by Open is
    // used.
    const int fd = seam_ ? seamFd_ : ::fileno(stream_);
    if (ok && ::fsync(fd) != 0) ok = false;
    // Taken now because fclose may change errno.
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
