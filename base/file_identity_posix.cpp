/*
 * Turns what stat() reports for a path into a FileIdentity, following links and folding each
 * time's seconds and nanoseconds into one count, so 2 s and 5 ns become 2000000005.
 */
#include "base/file_identity.h"

#include <sys/stat.h>

namespace tavi {

std::optional<FileIdentity> RegularFileIdentity(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino),
                        std::int64_t(st.st_size),
                        std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                        std::int64_t(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
}

}  // namespace tavi
