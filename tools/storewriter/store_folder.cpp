/*
 * Builds the paths of a store's files from one root path and creates the root, the day folder and
 * the marker file. Except for Create(), the methods only join strings and do not look at the disk.
 */
#include "tools/storewriter/store_folder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "store/store_layout.h"

namespace tavi {

namespace fs = std::filesystem;

StoreFolder::StoreFolder(std::string path) : path_(std::move(path)) {}

void StoreFolder::Create(bool withMarker, const std::string& markerText) const {
    std::error_code ec;
    // The day folder lies inside the store folder, so creating it with its parents makes both;
    // existing folders are left as they are.
    fs::create_directories(DayFolder(), ec);
    if (ec) throw std::runtime_error("cannot create " + DayFolder() + ": " + ec.message());
    if (!withMarker) return;
    std::ofstream marker(MarkerPath(), std::ios::binary | std::ios::trunc);
    marker << markerText;
    if (!marker.flush()) throw std::runtime_error("cannot write " + MarkerPath());
}

std::string StoreFolder::MarkerPath() const { return path_ + "/" + kStoreMarkerName; }

std::string StoreFolder::DayFolder() const { return path_ + "/" + kDayMapFolderName; }

std::string StoreFolder::DataFilePath(std::uint32_t fileNumber) const {
    return path_ + "/" + DataFileName(fileNumber);
}

std::string StoreFolder::IndexFilePath(std::uint32_t fileNumber) const {
    return path_ + "/" + IndexFileName(fileNumber);
}

std::string StoreFolder::DayMapPath(int year, int month, int day) const {
    return DayFolderEntry(DayMapName(year, month, day));
}

std::string StoreFolder::DayFolderEntry(const std::string& name) const {
    return DayFolder() + "/" + name;
}

std::string StoreFolder::DayMapName(int year, int month, int day) {
    // The qualifier picks the free function; the bare name would find this member.
    return tavi::DayMapName({year, month, day});
}

}  // namespace tavi
