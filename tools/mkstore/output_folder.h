#pragma once
// Decides whether tavi-mkstore may write into a folder, and clears the store files
// a previous run left there.

#include <string>

namespace tavi {

// Creates a missing folder. An existing one must be empty or a store this tool made
// (its marker file starts with the tool's signature) unless `force`. Store files in
// it (marker, NNNNNNNN.bkt/.idx, rdb/) are removed; nothing else is touched.
// Throws std::runtime_error saying why the folder cannot be used.
void PrepareOutputFolder(const std::string& path, bool force);

}  // namespace tavi
