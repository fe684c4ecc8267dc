#pragma once
// The one reader of the recording store: catalogue queries over the day maps and a
// reading position in at most one open file pair. Every file is opened read-only;
// nothing here ever writes to the store.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/day_map_cache.h"
#include "store/display_time.h"
#include "store/frame_descriptor.h"
#include "store/pair_trail.h"
#include "store/read_only_file.h"
#include "store/store_format.h"
#include "store/store_gap.h"

namespace tavi {

class CBasketManager {
public:
    static constexpr std::size_t kRootPathCapacity = 255;  // characters

    CBasketManager();
    virtual ~CBasketManager();
    CBasketManager(const CBasketManager&) = delete;
    CBasketManager& operator=(const CBasketManager&) = delete;

    // --- catalogue ---------------------------------------------------------------
    // Sets the store folder. A path longer than kRootPathCapacity is refused (false)
    // and leaves the previous folder in place. Day maps are kept while the folder and
    // the map's file stay the same (see DayMapCache).
    bool SetRoot(const std::string& folder);
    const std::string& RootPath() const { return rootPath_; }
    bool HasManagerFile() const;
    bool GetMonthDays(DisplayTime t, std::uint8_t flags[31]) const;
    // masks: kDayMaskBytes bytes; slots: kDaySlotBytes bytes, laid out as in the file.
    bool LoadDay(DisplayTime t, std::uint8_t* masks, std::uint8_t* slots) const;
    bool LoadDayMarks(DisplayTime t, std::uint8_t* masks) const;
    DisplayTime LatestStartTime() const;
    bool LocateStart(DisplayTime t, std::uint32_t& fileNumber, std::uint32_t& indexOffset) const;
    std::uint32_t FindNextNumber(std::uint32_t current, DisplayTime t) const;
    std::uint32_t FindPrevNumber(std::uint32_t current, DisplayTime t) const;
    static std::uint32_t FileStartTime(const DataFileHeader& data, const IndexFileHeader& index);
    static bool IsPlayableFile(const std::string& path);

    // Names of the day folder's entries that are valid day names ("YYYYMMDD" of a real
    // date), sorted ascending. Other names are never used as days.
    std::vector<std::string> ListDays() const;

    // --- reading -----------------------------------------------------------------
    // A run of reads in one direction enters every file pair at most once; every open
    // and Close starts afresh. Reads pass over damage (a pair that cannot be opened, data
    // that ends inside a record) to the next readable record or pair and note it (see
    // TakeGaps); they fail only at the end of the data.
    //
    // OpenAt: where play at t starts. When the pair holding t cannot be opened there,
    // at the start of the next readable pair after it, with the damage noted.
    bool OpenAt(DisplayTime t);
    // OpenAtSecond: as OpenAt, then on to where play at the second t starts: the
    // earliest of each channel's last key frame at or before t (its milliseconds
    // aside), in the pair OpenAt opened and never before its start. Where no key frame
    // of that pair is at or before t, where OpenAt leaves it.
    bool OpenAtSecond(DisplayTime t);
    bool OpenFile(const std::string& path);
    bool OpenNumberAtStart(std::uint32_t n);
    bool OpenNumberAtEnd(std::uint32_t n);
    void Close();
    bool ReadNext(FrameDescriptor& d);
    bool ReadNextKey(FrameDescriptor& d);
    bool ReadPrevKey(FrameDescriptor& d);

    // The damage passed over since the last call (or the last open or Close), oldest
    // first. A stretch is complete once a video record after it has been read; with
    // `includeOpen` one still waiting for that record comes too (its `to` is its
    // `from`), which is what a caller wants when the reads have come to an end.
    std::vector<StoreGap> TakeGaps(bool includeOpen);

    // Reader state, for tools and tests.
    std::uint32_t FileNumber() const { return fileNumber_; }
    DisplayTime CurrentTime() const { return currentTime_; }
    bool IsOpen() const { return isOpen_; }
    std::int64_t Position() const { return position_; }
    std::int64_t EntryCount() const { return entryCount_; }
    std::int64_t EntryIndex() const { return entryIndex_; }
    // Index entries read or tried since the reader was made: the work a read costs.
    std::uint64_t IndexEntriesRead() const { return indexEntriesRead_; }

    // File names of the store, built from the root.
    std::string DataFilePath(std::uint32_t n) const;
    std::string IndexFilePath(std::uint32_t n) const;
    std::string DayMapPath(int year, int month, int day) const;

    // Index file path of a data file path: every ".bkt" replaced by ".idx".
    static std::string IndexPathFor(const std::string& dataPath);

private:
    enum class Body;
    using PairSet = std::set<std::uint32_t>;

    // Close without forgetting the pairs of the current run.
    void CloseFiles();
    // Closes, then opens file pair n and reads both headers; closed again on failure,
    // with what was wrong in `damage`.
    bool OpenPair(std::uint32_t n, DataFileHeader& data, IndexFileHeader& index,
                  StoreDamage& damage);
    bool OpenPairAtStart(std::uint32_t n, StoreDamage& damage);
    bool OpenPairAtEnd(std::uint32_t n, StoreDamage& damage);
    bool SkipToNextKey(FrameDescriptor& d);
    bool MoveToNextFile();
    bool MoveToPrevFile();
    // The pairs after and before pair `current` (0: none) at time t.
    std::uint32_t NextPairInTime(std::uint32_t current, DisplayTime t) const;
    std::uint32_t PrevPairInTime(std::uint32_t current, DisplayTime t) const;
    // Display time of the first record of data file n, by its header alone.
    std::optional<DisplayTime> DataStartTime(std::uint32_t n) const;
    // Notes damage in pair n; `at` is the moment it begins in the read direction. A
    // stretch still open ends where the new one begins.
    void NoteDamage(std::uint32_t n, StoreDamage damage, DisplayTime at);
    // A video record at time t was read: the open stretch ends there.
    void CloseGap(DisplayTime t);
    // Display time at which pair n's recording starts, when both its headers can be read
    // and name one.
    std::optional<DisplayTime> PairStartTime(std::uint32_t n) const;
    // The day-map searches, passing over every pair in `passed`.
    std::uint32_t FindNextNumber(const PairSet& passed, DisplayTime t) const;
    std::uint32_t FindPrevNumber(const PairSet& passed, DisplayTime t) const;
    bool ReadFrameHeader(FrameHeader& h);
    Body ReadVideoBody(const FrameHeader& h, bool withSide, FrameDescriptor& d);
    Body ReadAudioBody(const FrameHeader& h, FrameDescriptor& d);
    bool SkipPayload(const FrameHeader& h);
    bool ReadIndexEntry(IndexEntry& e);
    std::string DayMapPath(DisplayTime t) const;
    // The day map of t's day, or null when there is none to read.
    std::shared_ptr<const DayMapContent> DayMap(DisplayTime t) const;
    std::uint32_t ScanDayForOtherFile(DisplayTime day, const PairSet& passed, int fromMinute,
                                      int step) const;

    std::uint32_t fileNumber_ = 0;
    DisplayTime currentTime_ = 0;
    bool isOpen_ = false;
    ReadOnlyFile dataFile_;
    ReadOnlyFile indexFile_;
    std::int64_t position_ = 0;
    std::int64_t entryCount_ = 0;
    std::int64_t entryIndex_ = 0;
    std::string rootPath_;
    mutable DayMapCache dayMaps_;
    PairTrail trail_;
    std::uint64_t indexEntriesRead_ = 0;
    std::optional<StoreGap> openGap_;
    std::vector<StoreGap> gaps_;
};

}  // namespace tavi
