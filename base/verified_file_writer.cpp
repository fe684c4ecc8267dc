/*
 * Writes a file under a temporary name beside its target, checks it, and only then gives it the
 * target's name. After Open(), bytes come in through Write(), which buffers, or through the stdio
 * stream; both feed one running SHA-256. Finish() flushes, syncs and closes the file and reads it
 * back to compare digests; Commit() runs Finish() if needed, moves the file into place and syncs
 * the folder. Failures reported through Fail() or FailWith() record their cause and call Abort(),
 * which removes the temporary file.
 */
#include "base/verified_file_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "base/write_failure_seam.h"

namespace tavi {

namespace {

constexpr std::size_t kBufferBytes = 1 << 20;
constexpr std::size_t kReadBackBlock = 1 << 20;
constexpr char kTemporaryMark[] = ".partial-";
constexpr std::size_t kSuffixLength = 8;

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/x" the slash is at 0, and cutting there would leave an empty folder name instead of
    // the root.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RandomSuffix() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<std::uint64_t> counter{0};
    std::random_device device;
    // The counter varies the seed from call to call in this process even if random_device were to
    // repeat its values.
    std::mt19937_64 generator((std::uint64_t(device()) << 32) ^ device() ^ counter.fetch_add(1));
    std::string suffix;
    for (std::size_t i = 0; i < kSuffixLength; ++i)
        suffix += kLetters[generator() % (sizeof kLetters - 1)];
    return suffix;
}

bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync folders
    ::close(fd);
    return ok;
}

}  // namespace

// The stream of Stream(): each write goes to the file at once; closing it leaves the
// file open for Finish.
struct VerifiedFileWriterStream {
    static ssize_t Write(void* cookie, const char* data, std::size_t size) {
        auto* file = static_cast<VerifiedFileWriter*>(cookie);
        if (file->fd_ < 0) {
            // Passes the recorded cause on to the user of the stream through errno; EBADF stands
            // in when no number was recorded.
            errno = file->errorNumber_ ? file->errorNumber_ : EBADF;
            return -1;
        }
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
        file->hash_.Update(bytes, size);
        file->size_ += size;
        // Bytes that Write() left in the buffer go out first, so the file receives everything in
        // the order in which it was hashed.
        if (!file->FlushBuffer() || !file->WriteToFile(bytes, size)) {
            errno = file->errorNumber_ ? file->errorNumber_ : EIO;
            return -1;
        }
        return ssize_t(size);
    }
    static int Close(void*) { return 0; }
};

VerifiedFileWriter::VerifiedFileWriter(std::string target, Existing existing)
    : target_(std::move(target)), existing_(existing) {}

VerifiedFileWriter::~VerifiedFileWriter() {
    // Must come before Abort(): closing the stream sends its last bytes through this object and
    // its descriptor.
    CloseStream();
    Abort();
}

// The error number is passed in by value because the clean-up in Abort() makes system calls that
// can change errno. An error of 0 leaves the system's text out of the sentence.
bool VerifiedFileWriter::Fail(Step step, const std::string& what, int error) {
    errorNumber_ = error;
    return FailWith(step, what + " " + target_ +
                              (error ? std::string(": ") + std::strerror(error) : std::string()));
}

// Returns false in every case, so that callers can return its result directly. Abort() leaves the
// step, sentence and error number alone, so a later Write() or Finish() also returns false and the
// first cause is kept.
bool VerifiedFileWriter::FailWith(Step step, std::string sentence) {
    failedStep_ = step;
    error_ = std::move(sentence);
    Abort();
    return false;
}

void VerifiedFileWriter::CloseStream() {
    if (stream_ == nullptr) return;
    std::FILE* stream = stream_;
    stream_ = nullptr;
    std::fclose(stream);  // its last writes reach the file, or fail it
}

// Made at the first call and handed out again after that; null when no file is open and no stream
// exists yet. The writer owns the stream: a caller may fflush() it but must not fclose() it, since
// CloseStream() does that.
std::FILE* VerifiedFileWriter::Stream() {
    if (stream_ == nullptr && fd_ >= 0) {
        cookie_io_functions_t io{};
        io.write = VerifiedFileWriterStream::Write;
        io.close = VerifiedFileWriterStream::Close;
        stream_ = ::fopencookie(this, "wb", io);
    }
    return stream_;
}

bool VerifiedFileWriter::Open() {
    // A second Open() starts a new round: an uncommitted temporary file of the last round is
    // removed, while a committed target stays.
    CloseStream();
    Abort();
    committed_ = false;
    finished_ = false;
    size_ = 0;
    buffered_ = 0;
    error_.clear();
    failedStep_ = Step::None;
    errorNumber_ = 0;
    hash_.Final();  // starts the running digest afresh

    const std::string folder = FolderOf(target_);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        errorNumber_ = ::stat(folder.c_str(), &st) == 0 ? ENOTDIR : errno;
        failedStep_ = Step::Create;
        error_ = "cannot write " + target_ + ": the folder " + folder + " does not exist";
        return false;
    }
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        // For the target /a/b.bin this gives /a/.b.bin.partial- and eight random characters.
        // Staying in the target's folder lets the file be renamed rather than copied, and
        // IsTemporaryName() depends on this shape.
        temporary_ = folder + "/." + NameOf(target_) + kTemporaryMark + RandomSuffix();
        // O_EXCL makes open() fail with EEXIST when the name is taken, so an existing file is not
        // touched. Only that error is worth another suffix; others end the loop.
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const int error = errno;
        // Cleared before Fail(), whose Abort() would otherwise unlink this name; after sixteen
        // collisions it belongs to a file that this writer did not create.
        temporary_.clear();
        return Fail(Step::Create, "cannot create a temporary file for", error);
    }
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferBytes);
    return true;
}

bool VerifiedFileWriter::WriteToFile(const std::uint8_t* data, std::size_t length) {
    // If the seam allows 100 of 300 bytes, those 100 are written and the call then fails with the
    // seam's error number.
    const std::size_t allowed = seam_ ? seam_->Allow(length) : length;
    std::size_t done = 0;
    while (done < allowed) {
        const ssize_t put = ::write(fd_, data + done, allowed - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return Fail(Step::Write, "cannot write", errno);
        // write() may take fewer bytes than asked; the loop goes on from where it stopped.
        done += std::size_t(put);
    }
    if (allowed < length) return Fail(Step::Write, "cannot write", seam_->Error());
    return true;
}

bool VerifiedFileWriter::FlushBuffer() {
    const std::size_t n = buffered_;
    buffered_ = 0;
    return n == 0 || WriteToFile(buffer_.get(), n);
}

bool VerifiedFileWriter::Write(const void* data, std::size_t length) {
    if (fd_ < 0) {
        if (error_.empty()) error_ = "cannot write " + target_ + ": the file is not open";
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The digest and size cover bytes as they are accepted, before they reach the file, so the
    // comparison after reading back covers the buffer and the writes as well.
    hash_.Update(bytes, length);
    size_ += length;
    // With 1000000 bytes buffered, 100000 more would make 1100000, above the 1048576 that fit, so
    // the buffer is flushed and the new bytes are written directly.
    if (buffered_ + length <= kBufferBytes) {
        std::memcpy(buffer_.get() + buffered_, bytes, length);
        buffered_ += length;
        return true;
    }
    // Large blocks go straight to the file after what is buffered.
    return FlushBuffer() && WriteToFile(bytes, length);
}

// Reads the temporary file through a new descriptor, so it needs the file complete, synced and
// still under its temporary name. A wrong length is reported here, before Finish() compares
// digests.
bool VerifiedFileWriter::ReadBack(Sha256Digest& digest) {
    const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(Step::Verify, "cannot read back", errno);
    // Drop the cached pages, so that the bytes compared are the ones on the device.
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    Sha256 hash;
    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(kReadBackBlock);
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, block.get(), kReadBackBlock);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return Fail(Step::Verify, "cannot read back", error);
        }
        if (got == 0) break;
        hash.Update(block.get(), std::size_t(got));
        total += std::uint64_t(got);
    }
    ::close(fd);
    digest = hash.Final();
    if (total != size_) {
        errorNumber_ = 0;
        return FailWith(Step::Verify, "the copy of " + target_ + " read back " +
                                          std::to_string(total) + " bytes instead of " +
                                          std::to_string(size_));
    }
    return true;
}

bool VerifiedFileWriter::MoveIntoPlace() {
    // rename() replaces an existing target in one step: the name leads either to the old file or
    // to the finished new one.
    if (existing_ == Existing::Replace) {
        if (::rename(temporary_.c_str(), target_.c_str()) != 0)
            return Fail(Step::Rename, "cannot rename into", errno);
        return true;
    }
    // The kernel checks and renames in one step, so a target that appears at the last moment is
    // not overwritten, as it could be after a separate test.
    if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST) return Fail(Step::Rename, "will not replace the existing file", 0);
    // File systems without the no-replace rename: a hard link fails the same way.
    if (::link(temporary_.c_str(), target_.c_str()) != 0) {
        return errno == EEXIST ? Fail(Step::Rename, "will not replace the existing file", 0)
                               : Fail(Step::Rename, "cannot rename into", errno);
    }
    ::unlink(temporary_.c_str());
    return true;
}

bool VerifiedFileWriter::Finish(const Sha256Digest* expected) {
    if (finished_) return true;
    // The stream's last bytes are written during this close. If that fails, fd_ is already -1 at
    // the next test and the recorded error stands.
    CloseStream();
    if (fd_ < 0) {
        if (error_.empty()) error_ = "cannot finish " + target_ + ": the file is not open";
        return false;
    }
    if (!FlushBuffer()) return false;
    // Has to precede ReadBack(): dropping cached pages does not discard unwritten ones, so without
    // the sync the comparison could be answered from memory.
    if (::fsync(fd_) != 0) return Fail(Step::Write, "cannot flush", errno);
    const int fd = fd_;
    // Given up before close(), so that Abort() after a failed close does not close the same number
    // again, which may by then belong to another file.
    fd_ = -1;
    if (::close(fd) != 0) return Fail(Step::Write, "cannot close", errno);

    digest_ = hash_.Final();
    // Wrong input is caught here, before time is spent on reading the file back.
    if (expected && *expected != digest_) {
        errorNumber_ = 0;
        return FailWith(Step::Verify,
                        "the bytes written for " + target_ + " are not the bytes expected");
    }
    Sha256Digest onDisk{};
    if (!ReadBack(onDisk)) return false;
    if (onDisk != digest_) {
        errorNumber_ = 0;
        return FailWith(Step::Verify,
                        "the copy of " + target_ + " read back differs from what was written");
    }
    finished_ = true;
    return true;
}

bool VerifiedFileWriter::Commit(const Sha256Digest* expected) {
    if (!finished_ && !Finish(expected)) return false;
    // Finish() may have run earlier without a digest or with a different one, so the digest given
    // here is compared in any case.
    if (expected && *expected != digest_) {
        errorNumber_ = 0;
        return FailWith(Step::Verify,
                        "the bytes written for " + target_ + " are not the bytes expected");
    }
    if (temporary_.empty()) {
        if (error_.empty()) error_ = "cannot finish " + target_ + ": the file is not open";
        return false;
    }
    if (!MoveIntoPlace()) return false;
    temporary_.clear();
    finished_ = false;
    // The file now stands under its target name. If the folder sync below fails, Commit() returns
    // false but the new file stays in place.
    committed_ = true;
    if (!SyncFolder(FolderOf(target_))) {
        failedStep_ = Step::Rename;
        errorNumber_ = errno;
        error_ = "cannot flush the folder of " + target_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Drops a finished but uncommitted file as well as a half-written one. A repeated call does
// nothing more, since fd_ is then -1 and temporary_ is empty.
void VerifiedFileWriter::Abort() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    finished_ = false;
    buffered_ = 0;
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool VerifiedFileWriter::WriteWhole(const std::string& target, const void* data, std::size_t length,
                                    std::string& error, Existing existing) {
    VerifiedFileWriter file(target, existing);
    // The chain stops at the first failure, whose sentence goes to the caller; on success `error`
    // is left untouched.
    const bool ok = file.Open() && file.Write(data, length) && file.Commit();
    if (!ok) error = file.Error();
    return ok;
}

bool VerifiedFileWriter::IsTemporaryName(const std::string& fileName) {
    const std::size_t mark = std::strlen(kTemporaryMark);
    if (fileName.size() < 1 + mark + kSuffixLength || fileName[0] != '.') return false;
    // In .b.bin.partial-k3x9a0qz, 23 characters long, the mark of 9 must start at 23 - 8 - 9 = 6.
    // The eight characters after it are not examined.
    return fileName.compare(fileName.size() - kSuffixLength - mark, mark, kTemporaryMark) == 0;
}

int VerifiedFileWriter::RemoveLeftovers(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Goes by the name alone and cannot tell a leftover from the file of a writer still at
        // work, so no writer should be active in the folder. With flags of 0 unlinkat() does not
        // remove folders, and only successful removals count.
        if (IsTemporaryName(name) && ::unlinkat(dirfd(dir), name.c_str(), 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace tavi
