#pragma once
// Which files of a recording store a backup of some of its days copies: the marker
// file, the chosen days' maps, every file pair those maps name, and every other pair
// whose recording falls on a chosen day. Pairs are copied whole, so a pair that runs
// across midnight is complete in the copy. The source is only read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavi {

// One file of a store, by its path relative to the store folder.
struct BackupItem {
    std::string path;
    std::uint64_t size = 0;
};

class BackupPlan {
public:
    // Plans a backup of the days (names "YYYYMMDD"). Empty with `error` set when the
    // folder is not a store, a day has no map or no day is given.
    static std::optional<BackupPlan> Make(const std::string& sourceFolder,
                                          const std::vector<std::string>& dayNames,
                                          std::string& error);

    // The store's recorded days ("YYYYMMDD", ascending), or empty with `error` set when
    // the folder is not a store.
    static std::vector<std::string> StoreDays(const std::string& sourceFolder, std::string& error);

    // "YYYY-MM-DD" to "YYYYMMDD" and back; empty when the text is not a date.
    static std::string DayNameOf(const std::string& isoDate);
    static std::string IsoDateOf(const std::string& dayName);

    const std::string& Source() const { return source_; }
    const std::vector<std::string>& Days() const { return days_; }
    // In copy order: file pairs, then day maps, then the marker file, so that a copy
    // cut short is not yet a store that opens.
    const std::vector<BackupItem>& Items() const { return items_; }
    std::uint64_t TotalBytes() const;
    // What the user should know, such as a pair named by a map whose files are missing.
    const std::vector<std::string>& Warnings() const { return warnings_; }

private:
    std::string source_;
    std::vector<std::string> days_;
    std::vector<BackupItem> items_;
    std::vector<std::string> warnings_;
};

}  // namespace tavi
