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

    // Why `destination` cannot take anything written from the store at `source`: it is the
    // store's folder or lies inside it, found after symbolic links and ".." are resolved
    // and also by device and inode, so that a bind mount or a second name of a folder of
    // the store counts as the store. Empty when it lies outside, or when the store
    // cannot be found (the reader says so). `what` names the destination in the text.
    static std::string InsideStore(const std::string& source, const std::string& destination,
                                   const std::string& what);

    // Whether a name in a backup folder is one that a backup writes.
    static bool IsBackupName(const std::string& name);
};

}  // namespace tavi
