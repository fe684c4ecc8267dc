/*
 * Puts the state of a pair's files into words, stopping at the first problem. Each file is checked
 * for existence, type, opening and length in that order, and the index is looked at only when the
 * data file passed.
 */
#include "store/pair_problem.h"

#include <filesystem>
#include <system_error>

#include "store/read_only_file.h"
#include "store/store_format.h"

namespace tavi {

namespace fs = std::filesystem;

std::string StoreFileProblem(const std::string& path, const char* what, std::size_t header) {
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(path, ec);
    // The entry itself, not its target: a link that leads nowhere is not reported as missing but
    // goes on to the next checks.
    if (link.type() == fs::file_type::not_found) return std::string("has no ") + what;
    const fs::file_status target = fs::status(path, ec);
    if (ec)
        return std::string("cannot be read: its ") + what + " cannot be reached (" + ec.message() +
               ")";
    if (target.type() != fs::file_type::regular)
        return std::string("cannot be read: its ") + what + " is not a regular file";
    ReadOnlyFile file;
    if (!file.Open(path, ReadOnlyFile::Buffering::None))
        return std::string("cannot be read: its ") + what + " cannot be opened";
    // Compared signed, so that a length of -1 counts as too short.
    if (file.Length() < std::int64_t(header))
        return std::string("cannot be read: its ") + what + " is shorter than its header";
    return {};
}

std::string PairProblem(const std::string& dataPath, const std::string& indexPath) {
    if (std::string p = StoreFileProblem(dataPath, "data file", kDataFileHeaderSize); !p.empty())
        return p;
    return StoreFileProblem(indexPath, "index", kIndexFileHeaderSize);
}

// An entry that cannot be examined, say for lack of permission, has another type than not_found
// and counts as present.
bool PairIsPresent(const std::string& dataPath, const std::string& indexPath) {
    std::error_code ec;
    return fs::symlink_status(dataPath, ec).type() != fs::file_type::not_found ||
           fs::symlink_status(indexPath, ec).type() != fs::file_type::not_found;
}

}  // namespace tavi
