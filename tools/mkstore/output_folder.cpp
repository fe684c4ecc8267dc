/*
 * Readies the folder a store will be written into: it creates a missing one, or checks an existing
 * one and then clears old store files from it. The check comes before the first removal, so a
 * folder that is turned down keeps its contents.
 */
#include "tools/mkstore/output_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "store/store_layout.h"
#include "tools/storewriter/store_folder.h"
#include "tools/storewriter/store_generator.h"

namespace tavi {

namespace fs = std::filesystem;

namespace {

// The first line must equal the signature exactly. A missing or empty marker file gives false.
bool MadeByThisTool(const StoreFolder& store) {
    std::ifstream marker(store.MarkerPath(), std::ios::binary);
    std::string firstLine;
    return marker && std::getline(marker, firstLine) && firstLine == kGeneratedStoreSignature;
}

}  // namespace

void PrepareOutputFolder(const std::string& path, bool force) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        fs::create_directories(path, ec);
        if (ec) throw std::runtime_error("cannot create " + path + ": " + ec.message());
        return;
    }
    if (!fs::is_directory(path, ec)) throw std::runtime_error(path + " is not a folder");
    const StoreFolder store(path);
    const bool empty = fs::is_empty(path, ec);
    if (!empty && !force && !MadeByThisTool(store))
        throw std::runtime_error(path +
                                 " is not empty and is not a store made by tavi-mkstore; "
                                 "use --force to write into it anyway");

    for (const auto& entry : fs::directory_iterator(path, ec)) {
        // A directory that happens to bear a pair file's name is left in place.
        const std::string name = entry.path().filename().string();
        // FIFOs of the fault options included: writing into one would wait for a reader.
        if (name == kStoreMarkerName || (IsPairFileName(name) && !entry.is_directory()))
            fs::remove(entry.path(), ec);
        if (ec)
            throw std::runtime_error("cannot remove " + entry.path().string() + ": " +
                                     ec.message());
    }
    // If the folder could not be opened for listing, the loop body never ran, and the error shows
    // up only here.
    if (ec) throw std::runtime_error("cannot list " + path + ": " + ec.message());
    // A missing day folder is no error for remove_all.
    fs::remove_all(store.DayFolder(), ec);
    if (ec) throw std::runtime_error("cannot remove " + store.DayFolder() + ": " + ec.message());
}

}  // namespace tavi
