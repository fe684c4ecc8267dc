#pragma once
// Where a backup may go: never into the store it copies, and only into an empty folder
// or one that holds nothing but an earlier (possibly interrupted) backup, so that a
// backup never mixes with or replaces unrelated files.

#include <cstdint>
#include <optional>
#include <string>

namespace tavi {

class BackupDestination {
public:
    // Why the folder cannot take a backup of the store at `source`; empty when it can.
    static std::string Refusal(const std::string& source, const std::string& destination);

    // Free bytes for an unprivileged writer on the file system that holds the folder,
    // or of its nearest existing parent when the folder is not made yet.
    static std::optional<std::uint64_t> FreeBytes(const std::string& destination);

    // Whether a name in a backup folder is one that a backup writes.
    static bool IsBackupName(const std::string& name);
};

}  // namespace tavi
