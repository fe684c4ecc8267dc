// The reading side of the store reader: opening a file pair at a time or by path,
// and reading records forward in file order or key frames either way through the index.

#include "store/basket_manager.h"

#include <algorithm>
#include <map>
#include <utility>

#include "store/store_layout.h"

namespace tavi {

namespace {

void FillVideo(FrameDescriptor& d, const FrameHeader& h, const VideoHeader& v,
               const SideData* side) {
    d.channel = h.channel;
    d.seconds = FromStoredTime(h.time);
    d.milliseconds = h.milliseconds;
    d.size = h.size;
    d.width = v.width;
    d.height = v.height;
    d.frameType = h.frameType;
    d.kind = kVideoFrame;
    d.eventFlags = v.eventFlags;
    if (v.caption[0] != 0) LoadText(v.caption, sizeof v.caption, d.caption);
    if (side) d.sideData = *side;
    d.enabledMask = h.enabledMask;
    d.signalMask = h.signalMask;
    d.voltage = v.voltage;
}

void FillAudio(FrameDescriptor& d, const FrameHeader& h) {
    d.channel = h.channel;
    d.seconds = FromStoredTime(h.time);
    d.milliseconds = h.milliseconds;
    d.size = h.size;
    d.kind = kAudioFrame;
}

}  // namespace

// Outcome of reading the rest of a record after its FrameHeader.
enum class CBasketManager::Body { Read, Short, TooLarge };

CBasketManager::CBasketManager() = default;

CBasketManager::~CBasketManager() { Close(); }

void CBasketManager::Close() {
    CloseFiles();
    trail_.Clear();
    openGap_.reset();
    gaps_.clear();
}

std::vector<StoreGap> CBasketManager::TakeGaps(bool includeOpen) {
    if (includeOpen && openGap_) {
        gaps_.push_back(*openGap_);
        openGap_.reset();
    }
    return std::exchange(gaps_, {});
}

void CBasketManager::NoteDamage(std::uint32_t n, StoreDamage damage, DisplayTime at) {
    // The same damage met again by the next read (a cut record read through the index
    // after ReadNext met it) is one stretch.
    if (openGap_ && openGap_->fileNumber == n && openGap_->damage == damage) return;
    CloseGap(at);
    openGap_ = StoreGap{at, at, n, damage};
}

void CBasketManager::CloseGap(DisplayTime t) {
    if (!openGap_) return;
    StoreGap gap = *openGap_;
    openGap_.reset();
    gap.from = std::min(gap.from, t);
    gap.to = std::max(gap.to, t);
    gaps_.push_back(gap);
}

void CBasketManager::CloseFiles() {
    dataFile_.Close();
    indexFile_.Close();
    fileNumber_ = 0;
    currentTime_ = 0;
    position_ = 0;
    entryCount_ = 0;
    entryIndex_ = 0;
    isOpen_ = false;
}

bool CBasketManager::ReadIndexEntry(IndexEntry& e) {
    std::uint8_t bytes[kIndexEntrySize];
    ++indexEntriesRead_;
    if (!indexFile_.ReadExact(bytes, sizeof bytes)) return false;
    e = IndexEntry::Decode(bytes);
    return true;
}

bool CBasketManager::ReadFrameHeader(FrameHeader& h) {
    std::uint8_t bytes[kFrameHeaderSize];
    if (!dataFile_.ReadExact(bytes, sizeof bytes)) return false;
    h = FrameHeader::Decode(bytes);
    return true;
}

bool CBasketManager::SkipPayload(const FrameHeader& h) { return dataFile_.Skip(h.size); }

CBasketManager::Body CBasketManager::ReadVideoBody(const FrameHeader& h, bool withSide,
                                                   FrameDescriptor& d) {
    std::uint8_t header[kVideoHeaderSize];
    if (!dataFile_.ReadExact(header, sizeof header)) return Body::Short;
    SideData side;
    if (withSide) {
        std::uint8_t block[kSideDataSize];
        if (!dataFile_.ReadExact(block, sizeof block)) return Body::Short;
        side = DecodeSideData(block);
    }
    // A payload that does not fit the caller's buffer is passed over whole: the
    // descriptor keeps describing the last record that was really read.
    const std::size_t capacity = d.videoData ? d.videoCapacity : 0;
    if (h.size > capacity) return SkipPayload(h) ? Body::TooLarge : Body::Short;
    if (!dataFile_.ReadExact(d.videoData, h.size)) return Body::Short;

    FillVideo(d, h, VideoHeader::Decode(header), withSide ? &side : nullptr);
    currentTime_ = d.seconds;
    CloseGap(d.seconds);
    position_ = dataFile_.Tell();
    return Body::Read;
}

CBasketManager::Body CBasketManager::ReadAudioBody(const FrameHeader& h, FrameDescriptor& d) {
    if (!dataFile_.Skip(kAudioHeaderSize)) return Body::Short;
    const std::size_t capacity = d.audioData ? d.audioCapacity : 0;
    if (h.size > capacity) return SkipPayload(h) ? Body::TooLarge : Body::Short;
    if (!dataFile_.ReadExact(d.audioData, h.size)) return Body::Short;
    FillAudio(d, h);
    position_ = dataFile_.Tell();
    return Body::Read;
}

bool CBasketManager::OpenAt(DisplayTime t) {
    Close();
    std::uint32_t n = 0, offset = 0;
    if (!LocateStart(t, n, offset)) return false;

    std::uint8_t header[kIndexFileHeaderSize];
    IndexEntry entry;
    std::optional<StoreDamage> damage;
    if (!indexFile_.Open(IndexFilePath(n)) || !indexFile_.ReadExact(header, sizeof header)) {
        damage = ReadOnlyFile::Exists(IndexFilePath(n)) ? StoreDamage::UnreadableIndex
                                                        : StoreDamage::NoIndex;
    } else if (offset < kIndexFileHeaderSize || !indexFile_.Seek(offset) ||
               !ReadIndexEntry(entry) || entry.magic != kIndexMagic ||
               entry.recordOffset < kDataFileHeaderSize) {
        damage = StoreDamage::NoIndexEntry;
    } else if (!dataFile_.Open(DataFilePath(n)) || !dataFile_.Seek(entry.recordOffset)) {
        damage = StoreDamage::UnreadableData;
    }
    if (damage) {
        // The minute's pair cannot be read there: play goes on at the next readable pair.
        CloseFiles();
        const auto start = DataStartTime(n);
        NoteDamage(n, *damage, start ? std::max(*start, t) : t);
        fileNumber_ = n;
        currentTime_ = t;
        if (MoveToNextFile()) return true;
        // Nothing readable after it: closed, with the damage kept for the caller to tell.
        CloseFiles();
        trail_.Clear();
        return false;
    }
    entryCount_ =
        (indexFile_.Length() - std::int64_t(kIndexFileHeaderSize)) / std::int64_t(kIndexEntrySize);
    entryIndex_ =
        (std::int64_t(offset) - std::int64_t(kIndexFileHeaderSize)) / std::int64_t(kIndexEntrySize);
    position_ = entry.recordOffset;
    currentTime_ = t;
    fileNumber_ = n;
    isOpen_ = true;
    return true;
}

bool CBasketManager::OpenAtSecond(DisplayTime t) {
    if (!OpenAt(t)) return false;
    if (!isOpen_ || entryCount_ <= 0) return true;
    const std::int64_t indexAt = indexFile_.Tell();
    // Each channel's last key frame at or before t, from where OpenAt stands. The index
    // lists key frames in file order: the first one after t ends the search.
    std::map<std::uint32_t, std::pair<std::int64_t, IndexEntry>> lastKey;
    const bool listed = indexFile_.Seek(IndexEntryOffset(entryIndex_));
    for (std::int64_t k = entryIndex_; listed && k < entryCount_; ++k) {
        IndexEntry entry;
        if (!ReadIndexEntry(entry) || entry.magic != kIndexMagic) break;
        if (FromStoredTime(entry.time) > t) break;
        if (entry.recordOffset >= kDataFileHeaderSize) lastKey[entry.channel] = {k, entry};
    }
    const auto earliest = std::min_element(
        lastKey.begin(), lastKey.end(),
        [](const auto& a, const auto& b) { return a.second.first < b.second.first; });
    bool placed = false;
    if (earliest != lastKey.end() && earliest->second.first != entryIndex_) {
        const auto& [k, entry] = earliest->second;
        // The index stands after the current entry, as OpenAt leaves it.
        if (dataFile_.Seek(entry.recordOffset) && indexFile_.Seek(IndexEntryOffset(k + 1))) {
            entryIndex_ = k;
            position_ = entry.recordOffset;
            placed = true;
        }
    }
    // Not moved: both files as OpenAt left them.
    if (!placed && !(dataFile_.Seek(position_) && indexFile_.Seek(indexAt))) {
        CloseFiles();
        return false;
    }
    return true;
}

std::string CBasketManager::IndexPathFor(const std::string& dataPath) {
    return tavi::IndexPathFor(dataPath);
}

bool CBasketManager::OpenFile(const std::string& path) {
    Close();
    const std::string indexPath = IndexPathFor(path);
    const bool withIndex = ReadOnlyFile::Exists(indexPath);
    auto fail = [this] {
        Close();
        return false;
    };

    if (withIndex) {
        std::uint8_t header[kIndexFileHeaderSize];
        if (!indexFile_.Open(indexPath) || !indexFile_.ReadExact(header, sizeof header))
            return fail();
        entryCount_ = IndexFileHeader::Decode(header).entryCount;
        entryIndex_ = 0;
    }
    std::uint8_t dataHeader[kDataFileHeaderSize];
    if (!dataFile_.Open(path) || !dataFile_.ReadExact(dataHeader, sizeof dataHeader)) return fail();
    fileNumber_ = DataFileHeader::Decode(dataHeader).fileNumber;

    if (withIndex) {
        IndexEntry entry;
        std::int64_t k = 0;
        for (;; ++k) {
            if (!ReadIndexEntry(entry)) return fail();
            if (entry.magic == kIndexMagic && entry.recordOffset >= kDataFileHeaderSize) break;
        }
        if (!dataFile_.Seek(entry.recordOffset)) return fail();
        entryIndex_ = k;
        position_ = entry.recordOffset;
        currentTime_ = FromStoredTime(entry.time);
    } else {
        // No index: the first video record, past any audio records before it.
        for (;;) {
            const std::int64_t at = dataFile_.Tell();
            FrameHeader h;
            if (!ReadFrameHeader(h)) return fail();
            if (h.magic == kAudioMagic) {
                if (!dataFile_.Skip(std::int64_t(kAudioHeaderSize) + h.size)) return fail();
                continue;
            }
            if (h.magic != kVideoMagic) return fail();
            std::uint8_t header[kVideoHeaderSize + kSideDataSize];
            const bool withSide = h.CarriesSideData();
            if (!dataFile_.ReadExact(header, kVideoHeaderSize + (withSide ? kSideDataSize : 0)) ||
                !dataFile_.Seek(at))
                return fail();
            entryCount_ = 0;
            entryIndex_ = 0;
            position_ = at;
            currentTime_ = FromStoredTime(h.time);
            break;
        }
    }
    isOpen_ = true;
    return true;
}

bool CBasketManager::OpenPair(std::uint32_t n, DataFileHeader& data, IndexFileHeader& index,
                              StoreDamage& damage) {
    CloseFiles();
    std::uint8_t dataHeader[kDataFileHeaderSize], indexHeader[kIndexFileHeaderSize];
    if (!dataFile_.Open(DataFilePath(n)) || !dataFile_.ReadExact(dataHeader, sizeof dataHeader)) {
        damage = StoreDamage::UnreadableData;
        CloseFiles();
        return false;
    }
    if (!indexFile_.Open(IndexFilePath(n)) ||
        !indexFile_.ReadExact(indexHeader, sizeof indexHeader)) {
        damage = ReadOnlyFile::Exists(IndexFilePath(n)) ? StoreDamage::UnreadableIndex
                                                        : StoreDamage::NoIndex;
        CloseFiles();
        return false;
    }
    data = DataFileHeader::Decode(dataHeader);
    index = IndexFileHeader::Decode(indexHeader);
    return true;
}

bool CBasketManager::OpenNumberAtStart(std::uint32_t n) {
    Close();
    StoreDamage damage;
    return OpenPairAtStart(n, damage);
}

bool CBasketManager::OpenNumberAtEnd(std::uint32_t n) {
    Close();
    StoreDamage damage;
    return OpenPairAtEnd(n, damage);
}

bool CBasketManager::OpenPairAtStart(std::uint32_t n, StoreDamage& damage) {
    DataFileHeader data;
    IndexFileHeader index;
    if (!OpenPair(n, data, index, damage)) return false;
    entryCount_ =
        (indexFile_.Length() - std::int64_t(kIndexFileHeaderSize)) / std::int64_t(kIndexEntrySize);
    entryIndex_ = 0;
    position_ = kDataFileHeaderSize;
    fileNumber_ = n;
    currentTime_ = FromStoredTime(FileStartTime(data, index));
    isOpen_ = true;
    return true;
}

bool CBasketManager::OpenPairAtEnd(std::uint32_t n, StoreDamage& damage) {
    DataFileHeader data;
    IndexFileHeader index;
    if (!OpenPair(n, data, index, damage)) return false;
    IndexEntry entry;
    std::int64_t k = std::int64_t(index.entryCount) - 1;
    for (;; --k) {
        if (k < 0 || !indexFile_.Seek(IndexEntryOffset(k)) || !ReadIndexEntry(entry)) {
            damage = StoreDamage::NoIndexEntry;
            CloseFiles();
            return false;
        }
        if (entry.magic == kIndexMagic && entry.recordOffset >= kDataFileHeaderSize) break;
    }
    if (!dataFile_.Seek(entry.recordOffset)) {
        damage = StoreDamage::UnreadableData;
        CloseFiles();
        return false;
    }
    entryCount_ = k + 1;
    entryIndex_ = k;
    position_ = entry.recordOffset;
    currentTime_ = FromStoredTime(entry.time);
    fileNumber_ = n;
    isOpen_ = true;
    return true;
}

bool CBasketManager::ReadNext(FrameDescriptor& d) {
    for (;;) {
        FrameHeader h;
        if (!isOpen_ || !ReadFrameHeader(h)) return SkipToNextKey(d);
        Body body;
        if (h.magic == kVideoMagic) {
            body = ReadVideoBody(h, h.CarriesSideData(), d);
            if (body != Body::Short && h.frameType == kKeyFrameType) ++entryIndex_;
        } else if (h.magic == kAudioMagic) {
            body = ReadAudioBody(h, d);
        } else {
            return SkipToNextKey(d);
        }
        if (body == Body::Read) return true;
        if (body == Body::Short) {
            // The data ends inside this record: on through the index, to the next pair.
            NoteDamage(fileNumber_, StoreDamage::CutShort, currentTime_);
            return SkipToNextKey(d);
        }
        position_ = dataFile_.Tell();  // passed over a record too large for its buffer
    }
}

bool CBasketManager::SkipToNextKey(FrameDescriptor& d) {
    if (entryIndex_ + 1 < entryCount_) {
        ++entryIndex_;
    } else {
        if (!MoveToNextFile()) return false;
        // Play goes on with the new pair's first indexed key frame, and the cursor then
        // names the key frame to come, as everywhere in normal play.
        entryIndex_ = -1;
        if (!ReadNextKey(d)) return false;
        ++entryIndex_;
        return true;
    }
    if (!indexFile_.Seek(IndexEntryOffset(entryIndex_))) return false;
    IndexEntry entry;
    FrameHeader h;
    if (ReadIndexEntry(entry) && ReadFrameHeader(h) && h.magic == kAudioMagic &&
        dataFile_.Skip(std::int64_t(kAudioHeaderSize) + h.size))
        position_ = dataFile_.Tell();
    return ReadNextKey(d);
}

// Every pair the day maps give in turn that cannot be opened is noted and passed over.
// When none can be opened the reader is left closed, but its file number and time stay
// where the search began, so that a later read does not start over from the first day.
bool CBasketManager::MoveToNextFile() {
    trail_.BeginMove(PairTrail::Direction::Forward, fileNumber_);
    std::uint32_t from = fileNumber_;
    const DisplayTime at = currentTime_;
    for (;;) {
        const std::uint32_t n = NextPairInTime(from, at);
        if (n == 0) break;
        trail_.Add(n);
        StoreDamage damage;
        if (OpenPairAtStart(n, damage)) return true;
        const auto start = DataStartTime(n);
        NoteDamage(n, damage, start ? std::max(*start, at) : at);
        from = n;
    }
    if (!isOpen_) {
        fileNumber_ = from;
        currentTime_ = at;
    }
    return false;
}

bool CBasketManager::MoveToPrevFile() {
    trail_.BeginMove(PairTrail::Direction::Backward, fileNumber_);
    std::uint32_t from = fileNumber_;
    const DisplayTime at = currentTime_;
    for (;;) {
        const std::uint32_t n = PrevPairInTime(from, at);
        if (n == 0) break;
        trail_.Add(n);
        StoreDamage damage;
        if (OpenPairAtEnd(n, damage)) {
            // The read point is the end of the pair, so that its last key frame comes first.
            const std::int64_t length = dataFile_.Length();
            if (position_ >= length) NoteDamage(n, StoreDamage::CutShort, at);
            position_ = std::max<std::int64_t>(length, position_ + 1);
            return true;
        }
        NoteDamage(n, damage, at);
        from = n;
    }
    if (!isOpen_) {
        fileNumber_ = from;
        currentTime_ = at;
    }
    return false;
}

// A recorder that loses power, or starts a new pair for any other reason, writes pairs
// shorter than a minute. A minute's slots name the pair that holds its first key
// frames, so such a pair may have no slot at all; the searches would pass over it and
// its seconds would never be shown. The pair numbered next is therefore played first
// when it starts between the present moment and the pair the day maps give.
std::uint32_t CBasketManager::NextPairInTime(std::uint32_t current, DisplayTime t) const {
    const std::uint32_t byMap = FindNextNumber(trail_.Pairs(), t);
    const std::uint32_t following = current + 1;
    if (current == 0 || following == 0 || following == byMap || trail_.Contains(following))
        return byMap;
    const auto start = PairStartTime(following);
    if (!start || *start < t) return byMap;  // missing, or older: numbers wrapped
    if (byMap != 0) {
        const auto mapped = PairStartTime(byMap);
        if (mapped && *mapped <= *start) return byMap;
    }
    return following;
}

// The same going back: the pair numbered before, when it starts between the pair the
// day maps give and the present moment.
std::uint32_t CBasketManager::PrevPairInTime(std::uint32_t current, DisplayTime t) const {
    const std::uint32_t byMap = FindPrevNumber(trail_.Pairs(), t);
    const std::uint32_t preceding = current - 1;
    if (current <= 1 || preceding == byMap || trail_.Contains(preceding)) return byMap;
    const auto start = PairStartTime(preceding);
    if (!start || *start > t) return byMap;
    if (byMap != 0) {
        const auto mapped = PairStartTime(byMap);
        if (mapped && *mapped >= *start) return byMap;
    }
    return preceding;
}

std::optional<DisplayTime> CBasketManager::PairStartTime(std::uint32_t n) const {
    ReadOnlyFile data, index;
    std::uint8_t dataHeader[kDataFileHeaderSize], indexHeader[kIndexFileHeaderSize];
    if (!data.Open(DataFilePath(n), ReadOnlyFile::Buffering::None) ||
        !data.ReadExact(dataHeader, sizeof dataHeader))
        return std::nullopt;
    // A pair whose index cannot be read still starts when its data says: it is passed
    // over in its place in time, not taken for a missing pair.
    IndexFileHeader indexFields;
    if (index.Open(IndexFilePath(n), ReadOnlyFile::Buffering::None) &&
        index.ReadExact(indexHeader, sizeof indexHeader))
        indexFields = IndexFileHeader::Decode(indexHeader);
    const std::uint32_t stored = FileStartTime(DataFileHeader::Decode(dataHeader), indexFields);
    if (stored == kNoStartTime) return std::nullopt;
    return FromStoredTime(stored);
}

std::optional<DisplayTime> CBasketManager::DataStartTime(std::uint32_t n) const {
    ReadOnlyFile data;
    std::uint8_t header[kDataFileHeaderSize];
    if (!data.Open(DataFilePath(n), ReadOnlyFile::Buffering::None) ||
        !data.ReadExact(header, sizeof header))
        return std::nullopt;
    const std::uint32_t stored = FileStartTime(DataFileHeader::Decode(header), IndexFileHeader{});
    if (stored == kNoStartTime) return std::nullopt;
    return FromStoredTime(stored);
}

bool CBasketManager::ReadNextKey(FrameDescriptor& d) {
    for (;;) {
        if (entryIndex_ + 1 < entryCount_) {
            ++entryIndex_;
        } else if (!MoveToNextFile()) {
            return false;
        }
        if (!indexFile_.Seek(IndexEntryOffset(entryIndex_))) return false;

        for (std::int64_t at = entryIndex_;; ++at) {  // `at`: the entry being read
            IndexEntry entry;
            if (!ReadIndexEntry(entry)) {
                entryIndex_ = entryCount_;  // end of the index: on to the next file pair
                break;
            }
            if (entry.recordOffset < position_) continue;
            if (!dataFile_.Seek(entry.recordOffset)) return false;
            FrameHeader h;
            if (ReadFrameHeader(h)) {
                if (h.magic != kVideoMagic) continue;
                const Body body = ReadVideoBody(h, h.sideFlag != 0, d);
                if (body == Body::Read) return true;
                if (body == Body::TooLarge) continue;
            }
            // The index names a record past the end of the data, or one cut short.
            NoteDamage(fileNumber_, StoreDamage::CutShort, currentTime_);
            // An unreadable record starts the search again one entry further on, which
            // reads every entry up to this one again, once for each of them. Where
            // those searches end is known: just after this entry, or at the next pair.
            if (at + 1 < entryCount_) {
                entryIndex_ = at + 1;
                continue;
            }
            entryIndex_ = std::max(entryIndex_, entryCount_ - 1);
            break;
        }
    }
}

bool CBasketManager::ReadPrevKey(FrameDescriptor& d) {
    for (;;) {
        if (entryIndex_ > 0) {
            --entryIndex_;
        } else if (!MoveToPrevFile()) {
            return false;
        }
        if (!indexFile_.Seek(IndexEntryOffset(entryIndex_))) return false;

        for (;;) {
            IndexEntry entry;
            if (!ReadIndexEntry(entry)) {
                // Starting again one entry lower would try every entry past the end of
                // the index file in turn: billions when a header's count is wrong. They
                // all fail; go on from the last entry the file holds.
                const std::int64_t held = std::max<std::int64_t>(
                    0, (indexFile_.Length() - std::int64_t(kIndexFileHeaderSize)) /
                           std::int64_t(kIndexEntrySize));
                if (entryIndex_ > held) entryIndex_ = std::max<std::int64_t>(held, 1);
                break;
            }
            if (entry.recordOffset < position_) {
                if (!dataFile_.Seek(entry.recordOffset)) return false;
                FrameHeader h;
                if (!ReadFrameHeader(h)) break;
                if (h.magic != kVideoMagic) return false;
                const Body body = ReadVideoBody(h, h.sideFlag != 0, d);
                if (body == Body::Read) return true;
                if (body == Body::Short) {
                    // Cut short: on with the key frame before it.
                    NoteDamage(fileNumber_, StoreDamage::CutShort, currentTime_);
                    break;
                }
                // Too large for the buffer: go on with the key frame before it.
            }
            if (--entryIndex_ < 0) break;  // start of the index: on to the previous pair
            if (!indexFile_.Seek(IndexEntryOffset(entryIndex_))) return false;
        }
    }
}

}  // namespace tavi
