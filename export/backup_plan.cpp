/*
 * Works out which files a backup must copy and how large they are. Make opens the store, checks
 * the chosen days against the recorded ones, and then gathers file pairs from two sources: the day
 * maps, and the time span read from each pair's own headers and index. The merged set becomes the
 * item list, with pairs first and the marker last. A file that a map names but that cannot be
 * found gives a warning and does not end the plan. StoreDays uses the same opening checks, so both
 * report the same errors for a bad folder.
 */
#include "export/backup_plan.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "base/file_identity.h"
#include "store/basket_manager.h"
#include "store/display_time.h"
#include "store/read_only_file.h"
#include "store/store_format.h"
#include "store/store_layout.h"

namespace tavi {

namespace {

// No value means that no regular file was found. Make turns that into a warning for a file of a
// pair, and into size 0 for a day map or the marker.
std::optional<std::uint64_t> FileSize(const std::string& path) {
    const std::optional<FileIdentity> file = RegularFileIdentity(path);
    if (!file) return std::nullopt;
    return std::uint64_t(file->size);
}

std::string DayNameOfStored(std::uint32_t stored) { return DayMapNameOf(FromStoredTime(stored)); }

// The first and the last day on which file pair n holds recordings, from its headers
// and its last index entry; empty when they cannot be read.
std::optional<std::pair<std::string, std::string>> DaysOfPair(const CBasketManager& store,
                                                              std::uint32_t n) {
    ReadOnlyFile data, index;
    std::uint8_t dataBytes[kDataFileHeaderSize], indexBytes[kIndexFileHeaderSize],
        entryBytes[kIndexEntrySize];
    if (!data.Open(store.DataFilePath(n)) || !data.ReadExact(dataBytes, sizeof dataBytes))
        return std::nullopt;
    if (!index.Open(store.IndexFilePath(n)) || !index.ReadExact(indexBytes, sizeof indexBytes))
        return std::nullopt;
    const std::uint32_t start = CBasketManager::FileStartTime(DataFileHeader::Decode(dataBytes),
                                                              IndexFileHeader::Decode(indexBytes));
    // Without a usable index entry the pair counts for its start day alone.
    std::uint32_t end = start;
    // The division drops an entry cut short at the end of the file: a header with two and a half
    // entries after it starts the search at k = 1. An index that holds just its header gives k =
    // -1, and the loop does not run.
    for (std::int64_t k =
             (index.Length() - std::int64_t(kIndexFileHeaderSize)) / std::int64_t(kIndexEntrySize) -
             1;
         k >= 0; --k) {
        if (!index.Seek(std::int64_t(IndexEntryOffset(k))) ||
            !index.ReadExact(entryBytes, sizeof entryBytes))
            break;
        const IndexEntry e = IndexEntry::Decode(entryBytes);
        // Entries without the magic are passed over backwards, so a damaged tail does not hide the
        // last good entry.
        if (e.magic != kIndexMagic) continue;
        // An entry earlier than the start leaves the end at the start, so the span never runs
        // backwards.
        if (e.time > end) end = e.time;
        break;
    }
    if (start == 0 || start == kNoStartTime) return std::nullopt;
    std::string first = DayNameOfStored(start), last = DayNameOfStored(end);
    if (first.empty() || last.empty()) return std::nullopt;
    return std::make_pair(first, last);
}

// The checks go from the plain to the specific, so that the error names the first thing that is
// wrong: no folder, a path too long for SetRoot, or a folder without the manager file. The store
// may be used only after this returns true.
bool OpenStore(CBasketManager& store, const std::string& folder, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = folder + " is not a folder.";
        return false;
    }
    if (!store.SetRoot(folder)) {
        error = "The folder path " + folder + " is longer than 255 characters.";
        return false;
    }
    if (!store.HasManagerFile()) {
        error = NotAStoreText(folder);
        return false;
    }
    return true;
}

}  // namespace

// "2024-03-09" gives "20240309". The parse comes first because the cuts below rely on the fixed
// positions of the digits.
std::string BackupPlan::DayNameOf(const std::string& isoDate) {
    if (!ParseDisplayDate(isoDate)) return {};  // exactly "YYYY-MM-DD" of a real day
    return isoDate.substr(0, 4) + isoDate.substr(5, 2) + isoDate.substr(8, 2);
}

// Cuts by position: "20240309" gives "2024-03-09". Make shows the name as it was given when this
// returns empty.
std::string BackupPlan::IsoDateOf(const std::string& dayName) {
    if (dayName.size() != 8) return {};
    return dayName.substr(0, 4) + "-" + dayName.substr(4, 2) + "-" + dayName.substr(6, 2);
}

// `error` is not touched on success, so a caller that uses it to tell a failure from a store
// without days must pass it in empty.
std::vector<std::string> BackupPlan::StoreDays(const std::string& sourceFolder,
                                               std::string& error) {
    CBasketManager store;
    if (!OpenStore(store, sourceFolder, error)) return {};
    return store.ListDays();
}

std::optional<BackupPlan> BackupPlan::Make(const std::string& sourceFolder,
                                           const std::vector<std::string>& dayNames,
                                           std::string& error) {
    CBasketManager store;
    if (!OpenStore(store, sourceFolder, error)) return std::nullopt;
    if (dayNames.empty()) {
        error = "No day was chosen.";
        return std::nullopt;
    }
    const std::vector<std::string> storeDays = store.ListDays();
    BackupPlan plan;
    plan.source_ = sourceFolder;
    for (const std::string& day : dayNames) {
        // The binary search needs the days in ascending order, as ListDays gives them.
        if (!std::binary_search(storeDays.begin(), storeDays.end(), day)) {
            const std::string shown = IsoDateOf(day).empty() ? day : IsoDateOf(day);
            error = "The store " + sourceFolder + " has no recordings on " + shown + ".";
            return std::nullopt;
        }
        // A day given twice is planned once; otherwise its map would be listed and counted twice.
        if (std::find(plan.days_.begin(), plan.days_.end(), day) == plan.days_.end())
            plan.days_.push_back(day);
    }
    // The search for pairs by time span below needs this order.
    std::sort(plan.days_.begin(), plan.days_.end());

    // A pair that runs across midnight can be named by two maps; the set keeps it once and hands
    // the pairs on in ascending order.
    std::set<std::uint32_t> pairs;
    for (const std::string& day : plan.days_) {
        const std::set<std::uint32_t> named =
            PairsNamedByDayMap(sourceFolder + "/" + DayMapRelativePath(day));
        if (named.empty())
            plan.warnings_.push_back("The day map of " + IsoDateOf(day) + " names no file pair.");
        pairs.insert(named.begin(), named.end());
    }
    // A pair that starts inside a minute the previous pair already holds is named by
    // no slot, yet it holds recordings of the day: its headers tell.
    for (const std::uint32_t n : PairNumbersIn(sourceFolder, /*orIndex=*/false)) {
        const auto days = DaysOfPair(store, n);
        // A pair whose span cannot be read is not dropped here: it stays in the plan if a day map
        // named it.
        if (!days) continue;
        // Finds the first chosen day not before the pair's first day, then asks whether the pair
        // reaches it. With 20240301 and 20240305 chosen, a pair from 20240302 to 20240304 finds
        // 20240305 and is left out, while one from 20240304 to 20240306 is taken. Names of eight
        // digits sort as text in date order.
        const auto first = std::lower_bound(plan.days_.begin(), plan.days_.end(), days->first);
        if (first != plan.days_.end() && *first <= days->second) pairs.insert(n);
    }
    for (const std::uint32_t n : pairs) {
        // The two files are looked up separately, so when one is missing the other is still
        // copied.
        for (const std::string& name : {DataFileName(n), IndexFileName(n)}) {
            if (const auto size = FileSize(sourceFolder + "/" + name)) {
                plan.items_.push_back({name, *size});
            } else {
                plan.warnings_.push_back("The store's day maps name " + name +
                                         ", which is not in the store.");
            }
        }
    }
    for (const std::string& day : plan.days_) {
        const std::string path = DayMapRelativePath(day);
        plan.items_.push_back({path, FileSize(sourceFolder + "/" + path).value_or(0)});
    }
    plan.items_.push_back(
        {kStoreMarkerName, FileSize(sourceFolder + "/" + kStoreMarkerName).value_or(0)});
    return plan;
}

std::uint64_t BackupPlan::TotalBytes() const {
    std::uint64_t total = 0;
    for (const BackupItem& item : items_) total += item.size;
    return total;
}

}  // namespace tavi
