#pragma once
// Checks a backup folder against its SHA256SUMS: every file listed must be there with
// the listed digest. Names every file that is missing or changed.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavi {

struct VerifiedFile {
    enum class Status { Ok, Missing, Changed };
    std::string path;
    Status status = Status::Ok;
    std::uint64_t size = 0;
};

struct VerifyReport {
    bool ok = false;  // the list was read and every file in it matched
    bool cancelled = false;
    std::string error;  // why the folder could not be checked at all
    std::vector<VerifiedFile> files;
    std::size_t Count(VerifiedFile::Status status) const;
};

class BackupVerifier {
public:
    // Hears the file about to be checked and how many were checked before it.
    using Progress =
        std::function<void(const std::string& file, std::size_t done, std::size_t total)>;

    static VerifyReport Verify(const std::string& folder, const Progress& progress = {},
                               const std::atomic<bool>* cancel = nullptr);
};

}  // namespace tavi
