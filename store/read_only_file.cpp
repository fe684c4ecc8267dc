#include "store/read_only_file.h"

#include <sys/stat.h>

namespace tavi {

bool ReadOnlyFile::Open(const std::string& path) {
    Close();
    // "e": close-on-exec, so a child process never inherits a handle into the store.
    file_ = std::fopen(path.c_str(), "rbe");
    if (!file_) return false;
    struct stat st{};
    if (fstat(fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) Close();  // folders open too
    return file_ != nullptr;
}

void ReadOnlyFile::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool ReadOnlyFile::ReadExact(void* out, std::size_t n) {
    if (!file_) return false;
    return std::fread(out, 1, n, file_) == n;
}

bool ReadOnlyFile::Seek(std::int64_t offset) {
    if (!file_ || offset < 0) return false;
    return fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool ReadOnlyFile::Skip(std::int64_t n) {
    if (!file_ || n < 0) return false;
    return fseeko(file_, static_cast<off_t>(n), SEEK_CUR) == 0;
}

std::int64_t ReadOnlyFile::Tell() const {
    if (!file_) return -1;
    return static_cast<std::int64_t>(ftello(file_));
}

std::int64_t ReadOnlyFile::Length() const {
    if (!file_) return -1;
    struct stat st{};
    if (fstat(fileno(file_), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool ReadOnlyFile::Exists(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}

bool ReadOnlyFile::IsRegularFile(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace tavi
