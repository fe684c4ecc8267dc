#pragma once
// Names and creates the entries of a recording store folder: the marker file, the
// day-map folder, the numbered data and index files and the day maps.

#include <cstdint>
#include <string>

namespace tavi {

class StoreFolder {
public:
    explicit StoreFolder(std::string path);

    // Creates the folder (with its parents) and rdb/, and the marker file holding
    // markerText unless withMarker is false. Throws std::runtime_error on failure.
    void Create(bool withMarker = true, const std::string& markerText = {}) const;

    const std::string& Path() const { return path_; }
    std::string MarkerPath() const;
    std::string DayFolder() const;
    std::string DataFilePath(std::uint32_t fileNumber) const;
    std::string IndexFilePath(std::uint32_t fileNumber) const;
    std::string DayMapPath(int year, int month, int day) const;
    // A file in rdb/ with any name, for names that are not days.
    std::string DayFolderEntry(const std::string& name) const;

    // "YYYYMMDD".
    static std::string DayMapName(int year, int month, int day);

private:
    std::string path_;
};

}  // namespace tavi
