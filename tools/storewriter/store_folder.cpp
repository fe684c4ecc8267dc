#include "tools/storewriter/store_folder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace tavi {

namespace fs = std::filesystem;

StoreFolder::StoreFolder(std::string path) : path_(std::move(path)) {}

void StoreFolder::Create(bool withMarker, const std::string& markerText) const {
    std::error_code ec;
    fs::create_directories(DayFolder(), ec);
    if (ec) throw std::runtime_error("cannot create " + DayFolder() + ": " + ec.message());
    if (!withMarker) return;
    std::ofstream marker(MarkerPath(), std::ios::binary | std::ios::trunc);
    marker << markerText;
    if (!marker.flush()) throw std::runtime_error("cannot write " + MarkerPath());
}

std::string StoreFolder::MarkerPath() const { return path_ + "/bktmgr.udf"; }

std::string StoreFolder::DayFolder() const { return path_ + "/rdb"; }

std::string StoreFolder::DataFilePath(std::uint32_t fileNumber) const {
    char name[32];
    std::snprintf(name, sizeof name, "/%08u.bkt", unsigned(fileNumber));
    return path_ + name;
}

std::string StoreFolder::IndexFilePath(std::uint32_t fileNumber) const {
    char name[32];
    std::snprintf(name, sizeof name, "/%08u.idx", unsigned(fileNumber));
    return path_ + name;
}

std::string StoreFolder::DayMapPath(int year, int month, int day) const {
    return DayFolderEntry(DayMapName(year, month, day));
}

std::string StoreFolder::DayFolderEntry(const std::string& name) const {
    return DayFolder() + "/" + name;
}

std::string StoreFolder::DayMapName(int year, int month, int day) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d%02d%02d", year, month, day);
    return name;
}

}  // namespace tavi
