#include "export/backup_destination.h"

#include <algorithm>
#include <filesystem>

#include "base/file_system.h"
#include "base/verified_file_writer.h"
#include "export/manifest.h"
#include "store/store_layout.h"

namespace tavi {

namespace fs = std::filesystem;

namespace {

// Whether `inner` is `outer` or lies below it; both already made canonical.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    auto o = outer.begin(), i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

// The nearest folder of `path` that exists, and the names below it that do not yet.
fs::path NearestExisting(fs::path path) {
    std::error_code ec;
    while (!path.empty() && !fs::exists(path, ec)) {
        const fs::path parent = path.parent_path();
        if (parent == path) break;
        path = parent;
    }
    return path;
}

// Whether `path` or one of its parents is the folder with the given device and inode.
bool HasAncestor(fs::path path, const FileNode& folder) {
    for (;;) {
        if (NodeOf(path.string()) == folder) return true;
        const fs::path parent = path.parent_path();
        if (parent.empty() || parent == path) return false;
        path = parent;
    }
}

}  // namespace

bool BackupDestination::IsBackupName(const std::string& name) {
    return name == kStoreMarkerName || name == kDayMapFolderName || name == kSha256SumsFileName ||
           name == kManifestFileName || IsPairFileName(name) ||
           VerifiedFileWriter::IsTemporaryName(name);
}

std::string BackupDestination::InsideStore(const std::string& source,
                                           const std::string& destination,
                                           const std::string& what) {
    std::error_code ec;
    const fs::path store = fs::canonical(source, ec);
    if (ec) return {};
    const std::optional<FileNode> storeNode = NodeOf(store.string());
    if (!storeNode) return {};
    std::string refusal = what + " " + destination + " lies inside the store " + source +
                          ", which is only ever read; choose a folder outside it.";
    // Symbolic links and ".." of the part that exists are resolved; the rest is lexical.
    // A folder whose place cannot be found out is refused: it might be inside.
    const fs::path target = fs::weakly_canonical(fs::absolute(destination, ec), ec);
    if (ec)
        return what + " " + destination + " cannot be resolved (" + ec.message() +
               "); choose another folder.";
    if (IsWithin(target, store)) return refusal;
    // The same folder under another name (a bind mount, a second mount of the card).
    if (HasAncestor(NearestExisting(target), *storeNode)) return refusal;
    return {};
}

std::string BackupDestination::Refusal(const std::string& source, const std::string& destination) {
    if (destination.empty()) return "No destination folder was chosen.";
    std::error_code ec;
    const fs::path store = fs::canonical(source, ec);
    if (ec) return "The store folder " + source + " cannot be found.";
    const fs::path target = fs::weakly_canonical(fs::absolute(destination, ec), ec);
    if (ec) return "The destination " + destination + " cannot be used: " + ec.message() + ".";
    if (std::string inside = InsideStore(source, destination, "The destination"); !inside.empty())
        return inside;
    if (!fs::exists(target, ec)) return {};
    if (!fs::is_directory(target, ec))
        return "The destination " + destination + " is not a folder.";
    for (fs::directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsBackupName(name))
            return "The destination " + destination + " holds other files (" + name +
                   "); choose an empty folder or an earlier backup of this store.";
    }
    if (ec) return "The destination " + destination + " cannot be read: " + ec.message() + ".";
    return {};
}

std::optional<std::uint64_t> BackupDestination::FreeBytes(const std::string& destination) {
    std::error_code ec;
    fs::path folder = fs::absolute(destination, ec);
    while (!folder.empty() && !fs::exists(folder, ec)) {
        const fs::path parent = folder.parent_path();
        if (parent == folder) break;
        folder = parent;
    }
    return FreeBytesOf(folder.string());
}

}  // namespace tavi
