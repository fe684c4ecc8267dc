#pragma once
// Why a file pair of the store cannot be read, in words for the user: the first of its
// two files that is missing, not a regular file, or too short for its header.

#include <cstddef>
#include <string>

namespace tavi {

// Empty when both files open read-only and hold their headers; otherwise what follows
// "file pair N " in a sentence: "has no index", "cannot be read: its index is not a
// regular file", ...
std::string PairProblem(const std::string& dataPath, const std::string& indexPath);

// The same for one file: `what` names it ("data file", "index", "day map") and
// `headerBytes` is the least it must hold.
std::string StoreFileProblem(const std::string& path, const char* what, std::size_t headerBytes);

// Whether either file of the pair has an entry in its folder, readable or not.
bool PairIsPresent(const std::string& dataPath, const std::string& indexPath);

}  // namespace tavi
