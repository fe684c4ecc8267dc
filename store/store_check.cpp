#include "store/store_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "store/basket_manager.h"
#include "store/frame_descriptor.h"
#include "store/pair_problem.h"
#include "store/read_only_file.h"
#include "store/store_format.h"
#include "store/store_layout.h"

namespace tavi {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kScanChunk = 64 * 1024;

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

std::int64_t LengthOf(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return 0;
    const auto length = fs::file_size(path, ec);
    return ec ? 0 : std::int64_t(length);
}

// Bytes from the frame header's start to the end of the record it begins.
std::optional<std::uint64_t> RecordLength(const FrameHeader& h) {
    if (h.magic == kVideoMagic)
        return kFrameHeaderSize + kVideoHeaderSize + (h.CarriesSideData() ? kSideDataSize : 0) +
               std::uint64_t(h.size);
    if (h.magic == kAudioMagic) return kFrameHeaderSize + kAudioHeaderSize + std::uint64_t(h.size);
    return std::nullopt;
}

bool ReadHeaderAt(ReadOnlyFile& file, std::int64_t at, FrameHeader& h) {
    std::uint8_t bytes[kFrameHeaderSize];
    if (!file.Seek(at) || !file.ReadExact(bytes, sizeof bytes)) return false;
    h = FrameHeader::Decode(bytes);
    return true;
}

// A record that lies whole inside the file at `at`.
bool PlausibleRecordAt(ReadOnlyFile& file, std::int64_t at, std::int64_t length, FrameHeader& h) {
    if (at + std::int64_t(kFrameHeaderSize) > length || !ReadHeaderAt(file, at, h)) return false;
    const auto bytes = RecordLength(h);
    return bytes && h.channel < std::uint32_t(kStoreChannels) &&
           at + std::int64_t(*bytes) <= length;
}

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

class Checker {
public:
    explicit Checker(const std::string& folder) : folder_(folder) {}

    StoreCheckReport Run() {
        std::error_code ec;
        if (!fs::is_directory(folder_, ec) || !store_.SetRoot(folder_)) {
            report_.error = folder_ + " is not a folder.";
            return report_;
        }
        if (!store_.HasManagerFile()) {
            report_.error = NotAStoreText(folder_);
            return report_;
        }
        const std::set<std::uint32_t> numbers = PairNumbersIn(folder_, /*orIndex=*/true);
        CheckDayMaps(numbers);
        for (const std::uint32_t n : numbers) CheckPair(n);
        std::stable_sort(report_.damage.begin(), report_.damage.end(),
                         [](const DamagedStretch& a, const DamagedStretch& b) {
                             return a.file != b.file ? a.file < b.file
                                                     : a.fromOffset < b.fromOffset;
                         });
        return report_;
    }

private:
    void Add(DamagedStretch s) { report_.damage.push_back(std::move(s)); }

    void CheckDayMaps(const std::set<std::uint32_t>& numbers) {
        struct Named {
            DisplayTime first = 0, last = 0;
            std::string day;
        };
        std::map<std::uint32_t, Named> missing;
        for (const std::string& name : DayNames()) {
            ++report_.dayMaps;
            const std::string rel = DayMapRelativePath(name);
            const std::string path = folder_ + "/" + rel;
            const DisplayTime midnight = *ParseDisplayDate(
                name.substr(0, 4) + "-" + name.substr(4, 2) + "-" + name.substr(6, 2));
            const auto nextDay = NextMidnight(midnight);
            const std::string problem = StoreFileProblem(path, "day map", 0);
            if (!problem.empty()) {
                ++report_.damagedDayMaps;
                Add({rel, 0, LengthOf(path), midnight, nextDay, "the day map " + problem});
                continue;
            }
            ReadOnlyFile file;
            if (!file.Open(path, ReadOnlyFile::Buffering::None)) continue;
            const std::int64_t length = file.Length();
            report_.bytes += std::uint64_t(length);
            std::vector<std::uint8_t> bytes(
                std::size_t(std::min<std::int64_t>(length, kDayMapSize)));
            if (!file.ReadExact(bytes.data(), bytes.size())) {
                ++report_.damagedDayMaps;
                Add({rel, 0, length, midnight, nextDay, "the day map cannot be read"});
                continue;
            }
            if (length != std::int64_t(kDayMapSize)) {
                ++report_.damagedDayMaps;
                if (length < std::int64_t(kDayMapSize))
                    Add({rel, length, std::int64_t(kDayMapSize), midnight, nextDay,
                         "the day map is cut short: " + std::to_string(length) + " of " +
                             std::to_string(kDayMapSize) + " bytes"});
                else
                    Add({rel, std::int64_t(kDayMapSize), length, midnight, nextDay,
                         "the day map is longer than a day map (" + std::to_string(length) +
                             " bytes); the bytes after " + std::to_string(kDayMapSize) +
                             " are not read"});
            }
            for (std::size_t at = kDayMaskBytes; at + kDaySlotSize <= bytes.size();
                 at += kDaySlotSize) {
                const std::uint32_t n = LoadU32(bytes.data() + at);
                if (n == 0 || numbers.count(n)) continue;
                const int minute = int((at - kDayMaskBytes) / kDaySlotSize) % kMinutesPerDay;
                const DisplayTime t = midnight + DisplayTime(minute) * 60;
                auto [it, added] = missing.try_emplace(n, Named{t, t, name});
                it->second.first = std::min(it->second.first, t);
                it->second.last = std::max(it->second.last, t);
            }
        }
        for (const auto& [n, named] : missing) {
            Add({FileName(store_.DataFilePath(n)), 0, 0, named.first, named.last + 60,
                 "file pair " + std::to_string(n) + ", named by the day map of " +
                     named.day.substr(0, 4) + "-" + named.day.substr(4, 2) + "-" +
                     named.day.substr(6, 2) + ", is not in the store"});
            ++report_.damagedPairs;
        }
    }

    // Entries of rdb/ named like a day ("YYYYMMDD" of a real date) that are not folders,
    // whatever they are: a link that leads nowhere is a day map that cannot be read.
    std::vector<std::string> DayNames() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(folder_ + "/" + kDayMapFolderName, ec), end;
             !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code typeError;
            if (name.size() != 8 ||
                it->symlink_status(typeError).type() == fs::file_type::directory)
                continue;
            if (!ParseDisplayDate(name.substr(0, 4) + "-" + name.substr(4, 2) + "-" +
                                  name.substr(6, 2)))
                continue;
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    void CheckPair(std::uint32_t n) {
        ++report_.pairs;
        const std::size_t before = report_.damage.size();
        const std::string dataPath = store_.DataFilePath(n), indexPath = store_.IndexFilePath(n);
        const std::string dataName = FileName(dataPath), indexName = FileName(indexPath);
        const std::string pair = "file pair " + std::to_string(n) + " ";
        const std::string dataProblem =
            StoreFileProblem(dataPath, "data file", kDataFileHeaderSize);
        const std::string indexProblem = StoreFileProblem(indexPath, "index", kIndexFileHeaderSize);

        std::vector<IndexEntry> entries;
        if (indexProblem.empty()) ReadIndex(indexPath, indexName, entries);
        // Recorded times the index knows, for stretches the data cannot date.
        std::optional<DisplayTime> indexFirst, indexLast;
        for (const IndexEntry& e : entries) {
            if (e.magic != kIndexMagic) continue;
            const DisplayTime t = FromStoredTime(e.time);
            indexFirst = std::min(indexFirst.value_or(t), t);
            indexLast = std::max(indexLast.value_or(t), t);
        }

        if (!dataProblem.empty()) {
            Add({dataName, 0, LengthOf(dataPath), indexFirst, indexLast, pair + dataProblem});
        } else {
            const auto [first, last, length] = WalkData(dataPath, dataName, entries);
            if (!indexProblem.empty())
                Add({dataName, 0, length, first, last,
                     pair + indexProblem + ": none of its records can be found by time"});
            else
                CheckEntriesAgainstData(indexName, entries, length);
        }
        if (report_.damage.size() != before) ++report_.damagedPairs;
    }

    void ReadIndex(const std::string& path, const std::string& name,
                   std::vector<IndexEntry>& entries) {
        ReadOnlyFile file;
        if (!file.Open(path)) return;
        const std::int64_t length = file.Length();
        report_.bytes += std::uint64_t(length);
        const std::int64_t count =
            (length - std::int64_t(kIndexFileHeaderSize)) / std::int64_t(kIndexEntrySize);
        const std::int64_t whole = std::int64_t(IndexEntryOffset(count));
        entries.reserve(std::size_t(count));
        std::uint8_t bytes[kIndexEntrySize];
        std::optional<std::int64_t> badFrom;
        std::optional<DisplayTime> lastGood;
        const auto closeBad = [&](std::int64_t k, std::optional<DisplayTime> next) {
            if (!badFrom) return;
            Add({name, std::int64_t(IndexEntryOffset(*badFrom)), std::int64_t(IndexEntryOffset(k)),
                 lastGood, next,
                 std::to_string(k - *badFrom) + " index entries have a foreign magic"});
            badFrom.reset();
        };
        for (std::int64_t k = 0; k < count; ++k) {
            if (!file.Seek(std::int64_t(IndexEntryOffset(k))) ||
                !file.ReadExact(bytes, sizeof bytes)) {
                closeBad(k, std::nullopt);
                Add({name, std::int64_t(IndexEntryOffset(k)), length, lastGood, std::nullopt,
                     "the index cannot be read from here on"});
                return;
            }
            const IndexEntry e = IndexEntry::Decode(bytes);
            entries.push_back(e);
            if (e.magic != kIndexMagic) {
                if (!badFrom) badFrom = k;
                continue;
            }
            closeBad(k, FromStoredTime(e.time));
            lastGood = FromStoredTime(e.time);
        }
        closeBad(count, std::nullopt);
        if (whole < length)
            Add({name, whole, length, lastGood, std::nullopt,
                 "the index ends inside an entry (" + std::to_string(length - whole) +
                     " bytes left over)"});
    }

    struct Walked {
        std::optional<DisplayTime> first, last;
        std::int64_t length = 0;
    };

    // Walks the records of a data file from its header on; every stretch that is not
    // a whole record with a known magic is damage.
    Walked WalkData(const std::string& path, const std::string& name,
                    const std::vector<IndexEntry>& entries) {
        Walked w;
        ReadOnlyFile file;
        if (!file.Open(path)) return w;
        w.length = file.Length();
        report_.bytes += std::uint64_t(w.length);
        std::vector<std::int64_t> starts;  // record offsets the index gives, to resume at
        for (const IndexEntry& e : entries)
            if (e.magic == kIndexMagic) starts.push_back(std::int64_t(e.recordOffset));
        std::sort(starts.begin(), starts.end());

        std::int64_t at = kDataFileHeaderSize;
        while (at < w.length) {
            FrameHeader h;
            if (at + std::int64_t(kFrameHeaderSize) > w.length || !ReadHeaderAt(file, at, h)) {
                Add({name, at, w.length, w.last, std::nullopt,
                     "the data file ends inside a record header (cut short)"});
                break;
            }
            const auto bytes = RecordLength(h);
            if (bytes && at + std::int64_t(*bytes) > w.length) {
                Add({name, at, w.length, w.last, std::nullopt,
                     "the data file ends inside a record (cut short): " +
                         std::to_string(w.length - at) + " of its " + std::to_string(*bytes) +
                         " bytes are there"});
                break;
            }
            if (bytes) {
                const DisplayTime t = FromStoredTime(h.time);
                if (!w.first) w.first = t;
                w.last = t;
                at += std::int64_t(*bytes);
                continue;
            }
            const std::uint32_t magic = h.magic;
            FrameHeader next;
            const std::optional<std::int64_t> resume = Resume(file, at, w.length, starts, next);
            if (!resume) {
                Add({name, at, w.length, w.last, std::nullopt,
                     "a record with a foreign magic (" + Hex(magic) +
                         "); nothing after it can be read"});
                break;
            }
            Add({name, at, *resume, w.last, FromStoredTime(next.time),
                 "records with a foreign magic (" + Hex(magic) + ") up to the next readable one"});
            at = *resume;
        }
        return w;
    }

    // Where reading can go on after damage at `at`: the next record the index names,
    // or else the next place that holds a whole record.
    std::optional<std::int64_t> Resume(ReadOnlyFile& file, std::int64_t at, std::int64_t length,
                                       const std::vector<std::int64_t>& starts, FrameHeader& h) {
        for (auto it = std::upper_bound(starts.begin(), starts.end(), at); it != starts.end(); ++it)
            if (PlausibleRecordAt(file, *it, length, h)) return *it;
        std::vector<std::uint8_t> chunk(kScanChunk);
        for (std::int64_t from = at + 1; from + std::int64_t(kFrameHeaderSize) <= length;) {
            const std::size_t n = std::size_t(std::min<std::int64_t>(kScanChunk, length - from));
            if (!file.Seek(from) || !file.ReadExact(chunk.data(), n)) return std::nullopt;
            for (std::size_t i = 0; i + 4 <= n; ++i) {
                const std::uint32_t word = LoadU32(chunk.data() + i);
                if ((word == kVideoMagic || word == kAudioMagic) &&
                    PlausibleRecordAt(file, from + std::int64_t(i), length, h))
                    return from + std::int64_t(i);
            }
            if (n < 4) break;
            from += std::int64_t(n) - 3;  // a magic across the chunk's end is seen next time
        }
        return std::nullopt;
    }

    void CheckEntriesAgainstData(const std::string& indexName,
                                 const std::vector<IndexEntry>& entries, std::int64_t length) {
        std::optional<std::int64_t> from;
        std::optional<DisplayTime> first, last;
        std::int64_t count = 0, k = 0;
        for (; k < std::int64_t(entries.size()); ++k) {
            const IndexEntry& e = entries[std::size_t(k)];
            if (e.magic != kIndexMagic || std::int64_t(e.recordOffset) < length) continue;
            if (!from) from = std::int64_t(IndexEntryOffset(k));
            const DisplayTime t = FromStoredTime(e.time);
            first = std::min(first.value_or(t), t);
            last = std::max(last.value_or(t), t);
            ++count;
        }
        if (from)
            Add({indexName, *from, std::int64_t(IndexEntryOffset(k)), first, last,
                 std::to_string(count) +
                     " index entries point past the end of the data file: their records are "
                     "missing"});
    }

    std::string folder_;
    CBasketManager store_;
    StoreCheckReport report_;
};

}  // namespace

StoreCheckReport CheckStore(const std::string& folder) { return Checker(folder).Run(); }

}  // namespace tavi
