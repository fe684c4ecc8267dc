// Catalogue queries of the store reader: day maps, month days, start places and the
// neighbouring file pairs in time. They use only the root folder and keep no state.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "store/basket_manager.h"
#include "store/store_layout.h"

namespace tavi {

namespace {

constexpr std::size_t kMaxDayNameLength = 29;  // longer names are never valid days

}  // namespace

// A path that is too long is refused before anything changes, so the former root and its day maps
// stay in use. An already open file pair is left open, while paths built from here on point into
// the new folder.
bool CBasketManager::SetRoot(const std::string& folder) {
    if (folder.size() > kRootPathCapacity) return false;
    rootPath_ = folder;
    dayMaps_.Clear();
    return true;
}

std::string CBasketManager::DataFilePath(std::uint32_t n) const {
    return rootPath_ + "/" + DataFileName(n);
}

std::string CBasketManager::IndexFilePath(std::uint32_t n) const {
    return rootPath_ + "/" + IndexFileName(n);
}

// The date is not checked here, because GetMonthDays asks for day numbers that the month may not
// have.
std::string CBasketManager::DayMapPath(int year, int month, int day) const {
    return rootPath_ + "/" + DayMapRelativePath(DayMapName({year, month, day}));
}

// Gives an empty string when t has no calendar form; DayMap turns that into null instead of trying
// to load it.
std::string CBasketManager::DayMapPath(DisplayTime t) const {
    const auto c = ToCalendar(t);
    return c ? DayMapPath(c->year, c->month, c->day) : std::string();
}

bool CBasketManager::HasManagerFile() const {
    // With no folder chosen there is nothing to find; never probe the file-system root.
    return IsStoreFolder(rootPath_);
}

// Callers depend on two things here: the names are sorted, which they treat as date order, and
// each one has passed DayOfDayMapName, so they dereference its result untested. A missing folder
// gives an empty list, and an error midway ends the listing with the names found so far.
std::vector<std::string> CBasketManager::ListDays() const {
    std::vector<std::string> days;
    if (rootPath_.empty()) return days;
    std::error_code ec;
    std::filesystem::directory_iterator it(rootPath_ + "/" + kDayMapFolderName, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // An entry that cannot be looked at (a link in a loop) is no day, and does not
        // end the listing of the others.
        std::error_code entryError;
        if (it->is_directory(entryError) || entryError) continue;
        std::string name = it->path().filename().string();
        if (name.size() > kMaxDayNameLength || !DayOfDayMapName(name)) continue;
        days.push_back(std::move(name));
    }
    std::sort(days.begin(), days.end());
    return days;
}

// Sets flags only for days that have a map and clears none, so the caller must zero all 31
// beforehand. A set flag means that the map file exists, not that it holds any marks.
bool CBasketManager::GetMonthDays(DisplayTime t, std::uint8_t flags[31]) const {
    if (!HasManagerFile()) return false;
    const auto c = ToCalendar(t);
    if (!c) return false;
    bool any = false;
    for (int d = 1; d <= 31; ++d) {
        // Every day number is probed, 30 and 31 of February included, as the recorder
        // names maps by its own clock and a map is a map wherever it is.
        if (ReadOnlyFile::IsRegularFile(DayMapPath(c->year, c->month, d))) {
            flags[d - 1] = 1;
            any = true;
        }
    }
    return any;
}

// The shared pointer keeps a map alive for its user even if SetRoot clears the cache in the
// meantime.
std::shared_ptr<const DayMapContent> CBasketManager::DayMap(DisplayTime t) const {
    if (rootPath_.empty()) return nullptr;
    const std::string path = DayMapPath(t);
    return path.empty() ? nullptr : dayMaps_.Load(path);
}

// False does not mean untouched buffers: without a map neither is written, without marks only
// masks is, and a map that is not whole fills both and still gives false.
bool CBasketManager::LoadDay(DisplayTime t, std::uint8_t* masks, std::uint8_t* slots) const {
    const auto map = DayMap(t);
    if (!map) return false;
    const std::uint8_t* bytes = map->bytes.get();
    const std::size_t size = map->size;
    std::fill_n(masks, kDayMaskBytes, 0);
    std::copy_n(bytes, std::min(size, kDayMaskBytes), masks);
    if (!map->HasMarks()) return false;
    std::fill_n(slots, kDaySlotBytes, 0);
    // Needs size to be at least kDayMaskBytes, or the unsigned subtraction would wrap.
    std::copy_n(bytes + kDayMaskBytes, size - kDayMaskBytes, slots);
    return map->Whole();
}

// Unlike LoadDay this does not zero masks first, so after a short map the remaining bytes keep
// what the caller had in them.
bool CBasketManager::LoadDayMarks(DisplayTime t, std::uint8_t* masks) const {
    if (!HasManagerFile()) return false;
    const auto map = DayMap(t);
    if (!map) return false;
    std::copy_n(map->bytes.get(), std::min(map->size, kDayMaskBytes), masks);
    return map->HasMarks();
}

// Picks the last day, but within it the first marked minute of the lowest channel that has any
// marks, even if a higher channel starts earlier. With channel 0 empty and channel 1 first marked
// at minute 605, the result is 10:05 on that day. A day without usable marks gives its midnight,
// and no days at all gives 0.
DisplayTime CBasketManager::LatestStartTime() const {
    const std::vector<std::string> days = ListDays();
    if (days.empty()) return 0;
    CalendarTime c = *DayOfDayMapName(days.back());
    const DisplayTime midnight = *FromCalendar(c);

    const auto day = HasManagerFile() ? DayMap(midnight) : nullptr;
    if (day && day->HasMarks()) {
        for (int ch = 0; ch < kStoreChannels; ++ch) {
            const std::uint8_t* row = day->bytes.get() + std::size_t(ch) * kMinutesPerDay;
            const auto marked =
                std::find_if(row, row + kMinutesPerDay, [](std::uint8_t b) { return b != 0; });
            if (marked != row + kMinutesPerDay) {
                const int m = int(marked - row);
                c.hour = m / 60;
                c.minute = m % 60;
                break;
            }
        }
    }
    return FromCalendar(c).value_or(midnight);
}

// Looks only in the day of t, from its minute onwards. The outputs are written on success alone;
// indexOffset is a byte position in the pair's index file, which OpenAt seeks to.
bool CBasketManager::LocateStart(DisplayTime t, std::uint32_t& fileNumber,
                                 std::uint32_t& indexOffset) const {
    const auto c = ToCalendar(t);
    if (!c) return false;
    const auto day = DayMap(t);
    if (!day || !day->Whole()) return false;

    const int q = c->minute;
    std::uint32_t n = 0, offset = 0;
    bool found = false;
    // The earliest file pair wins; within it, the smallest offset of the first minute.
    auto scan = [&] {
        // For t at 10:05, take slots of pair 7 at minute 605 with offsets 400 and 300, then one at
        // 606. The first sets n to 7 and offset to 400, the second lowers offset to 300, and the
        // third ends the walk.
        for (const DayMapContent::Filed& slot : day->filed) {
            const int m = slot.minute;
            if (m < c->minuteOfDay() || day->Mask(slot.channel, m) == 0) continue;
            found = true;
            if (n == 0 || n > slot.fileNumber) {
                n = slot.fileNumber;
                offset = slot.indexOffset;
            } else if (slot.fileNumber != n || m % 60 != q) {
                // Reached at a higher-numbered pair, or at the same pair in a minute of the hour
                // other than that of t. It leaves only the lambda, so what was found so far is
                // still handed out.
                return;
            } else if (slot.indexOffset < offset) {
                offset = slot.indexOffset;
            }
        }
    };
    scan();
    if (!found) return false;
    fileNumber = n;
    indexOffset = offset;
    return true;
}

// Returns the nearest pair not in passed, with fromMinute itself included, or 0 if there is none
// or the map is not whole. Only the sign of step matters. Both directions rely on filed being
// ordered by minute, then by channel.
std::uint32_t CBasketManager::ScanDayForOtherFile(DisplayTime day, const PairSet& passed,
                                                  int fromMinute, int step) const {
    const auto map = DayMap(day);
    if (!map || !map->Whole()) return 0;
    const auto& filed = map->filed;
    const auto other = [&](const DayMapContent::Filed& slot) {
        return passed.count(slot.fileNumber) == 0;
    };
    if (step > 0) {
        for (const DayMapContent::Filed& slot : filed)
            if (slot.minute >= fromMinute && other(slot)) return slot.fileNumber;
        return 0;
    }
    // Minutes backwards, but within a minute the channels still in their order.
    std::size_t end = filed.size();
    // Each round takes the group [begin, end) of slots sharing a minute. With minutes 600, 600,
    // 605 and fromMinute 600, the group at 605 is skipped, then the two at 600 are tried from the
    // lower channel up.
    while (end > 0) {
        const int minute = filed[end - 1].minute;
        std::size_t begin = end;
        while (begin > 0 && filed[begin - 1].minute == minute) --begin;
        if (minute <= fromMinute) {
            for (std::size_t i = begin; i < end; ++i)
                if (other(filed[i])) return filed[i].fileNumber;
        }
        end = begin;
    }
    return 0;
}

std::uint32_t CBasketManager::FindNextNumber(std::uint32_t current, DisplayTime t) const {
    return FindNextNumber(PairSet{current}, t);
}

std::uint32_t CBasketManager::FindPrevNumber(std::uint32_t current, DisplayTime t) const {
    return FindPrevNumber(PairSet{current}, t);
}

// The pair being played must be in passed, since its own slots at the minute of t would otherwise
// be found first. MoveToNextFile also adds the pairs it failed to open, which is what moves its
// search on.
std::uint32_t CBasketManager::FindNextNumber(const PairSet& passed, DisplayTime t) const {
    const auto c = ToCalendar(t);
    if (!c) return 0;
    if (const std::uint32_t v = ScanDayForOtherFile(t, passed, c->minuteOfDay(), +1)) return v;

    const std::string today = DayMapName(*c);
    for (const std::string& name : ListDays()) {
        // The day of t was searched above from its minute on; later days are searched whole,
        // nearest first.
        if (name <= today) continue;
        const DisplayTime d = *FromCalendar(*DayOfDayMapName(name));
        if (const std::uint32_t v = ScanDayForOtherFile(d, passed, 0, +1)) return v;
    }
    return 0;
}

// Mirrors FindNextNumber, taking earlier days from their last minute down. The day of t is
// searched whatever its year; the 1970 rule applies only to the other days.
std::uint32_t CBasketManager::FindPrevNumber(const PairSet& passed, DisplayTime t) const {
    const auto c = ToCalendar(t);
    if (!c) return 0;
    if (const std::uint32_t v = ScanDayForOtherFile(t, passed, c->minuteOfDay(), -1)) return v;

    const std::string today = DayMapName(*c);
    std::vector<std::string> days = ListDays();
    for (auto it = days.rbegin(); it != days.rend(); ++it) {
        // Day maps of 1970 come from a recorder whose clock was never set; going back
        // into them would jump to meaningless recordings.
        if (*it >= today || it->compare(0, 4, "1970") == 0) continue;
        const DisplayTime d = *FromCalendar(*DayOfDayMapName(*it));
        if (const std::uint32_t v = ScanDayForOtherFile(d, passed, kMinutesPerDay - 1, -1))
            return v;
    }
    return 0;
}

// The index header counts only when the data header has no time at all: data times 0, 500 and 300
// give 300 whatever the index says. The result is a stored time, to be compared with kNoStartTime
// before FromStoredTime is applied.
std::uint32_t CBasketManager::FileStartTime(const DataFileHeader& data,
                                            const IndexFileHeader& index) {
    auto smallestNonZero = [](const auto& times) {
        std::uint32_t best = 0;
        for (std::uint32_t v : times)
            if (v != 0 && (best == 0 || v < best)) best = v;
        return best;
    };
    if (const std::uint32_t v = smallestNonZero(data.firstTime)) return v;
    if (const std::uint32_t v = smallestNonZero(index.firstTime)) return v;
    return kNoStartTime;
}

// True does not promise that OpenFile will succeed, as that also needs a usable index entry or,
// without an index, a video record.
bool CBasketManager::IsPlayableFile(const std::string& path) {
    ReadOnlyFile file;
    if (!file.Open(path)) return false;
    std::uint8_t header[kDataFileHeaderSize];
    if (!file.ReadExact(header, sizeof header)) return false;
    const DataFileHeader h = DataFileHeader::Decode(header);
    for (int i = 0; i < kStoreChannels; ++i)
        if (h.firstTime[i] != 0 && h.hasData[i] != 0) return true;

    // A header that names no channel with data does not settle the matter; the records directly
    // behind it can still show that the file is playable.
    std::uint8_t frame[kFrameHeaderSize];
    while (file.ReadExact(frame, sizeof frame)) {
        const std::uint32_t magic = LoadU32(frame);
        if (magic != kVideoMagic && magic != kAudioMagic) return false;
        if (LoadU32(frame + 4) < std::uint32_t(kStoreChannels)) return true;
    }
    return false;
}

}  // namespace tavi
