// The reading side of the store reader: opening a file pair at a time or by path,
// and reading records forward in file order or key frames either way through the index.

#include "store/basket_manager.h"

#include <algorithm>
#include <atomic>
#include <set>

namespace tavi {

namespace {

// The first reader made stays the process's reader while it lives; readers made later
// for other work (a backup, an export, on another thread) neither take its place nor
// clear it when they go.
std::atomic<CBasketManager*> g_instance{nullptr};

void FillVideo(FrameDescriptor& d, const FrameHeader& h, const VideoHeader& v, const SideData* side) {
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

// The file pairs a single read has moved into. A store whose day maps send the reader
// round a circle of file pairs without a readable key frame would otherwise keep the
// play thread busy for ever; a read that would enter a pair a second time fails instead.
class CBasketManager::FileMoves {
public:
    bool Allow(std::uint32_t n) { return visited_.insert(n).second; }

private:
    std::set<std::uint32_t> visited_;
};

CBasketManager::CBasketManager() {
    CBasketManager* none = nullptr;
    g_instance.compare_exchange_strong(none, this);
}

CBasketManager::~CBasketManager() {
    Close();
    CBasketManager* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
}

CBasketManager* CBasketManager::Instance() { return g_instance.load(); }

void CBasketManager::Close() {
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
        side = SideData::Decode(block);
    }
    // A payload that does not fit the caller's buffer is passed over whole: the
    // descriptor keeps describing the last record that was really read.
    const std::size_t capacity = d.videoData ? d.videoCapacity : 0;
    if (h.size > capacity) return SkipPayload(h) ? Body::TooLarge : Body::Short;
    if (!dataFile_.ReadExact(d.videoData, h.size)) return Body::Short;

    FillVideo(d, h, VideoHeader::Decode(header), withSide ? &side : nullptr);
    currentTime_ = d.seconds;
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
    if (offset < kIndexFileHeaderSize) return false;

    std::uint8_t header[kIndexFileHeaderSize];
    IndexEntry entry;
    if (!indexFile_.Open(IndexFilePath(n)) || !indexFile_.ReadExact(header, sizeof header) ||
        !indexFile_.Seek(offset) || !ReadIndexEntry(entry) || entry.magic != kIndexMagic ||
        entry.recordOffset < kDataFileHeaderSize || !dataFile_.Open(DataFilePath(n)) ||
        !dataFile_.Seek(entry.recordOffset)) {
        Close();
        return false;
    }
    entryCount_ = (indexFile_.Length() - std::int64_t(kIndexFileHeaderSize)) / std::int64_t(kIndexEntrySize);
    entryIndex_ = (std::int64_t(offset) - std::int64_t(kIndexFileHeaderSize)) / std::int64_t(kIndexEntrySize);
    position_ = entry.recordOffset;
    currentTime_ = t;
    fileNumber_ = n;
    isOpen_ = true;
    return true;
}

std::string CBasketManager::IndexPathFor(const std::string& dataPath) {
    // Every ".bkt" is replaced, folder names included: index files are named exactly
    // like their data files.
    std::string path = dataPath;
    for (std::size_t at = path.find(".bkt"); at != std::string::npos; at = path.find(".bkt", at + 4))
        path.replace(at, 4, ".idx");
    return path;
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
        if (!indexFile_.Open(indexPath) || !indexFile_.ReadExact(header, sizeof header)) return fail();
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
            const bool withSide = h.frameType == 0 && h.sideFlag == 1;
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

bool CBasketManager::OpenPair(std::uint32_t n, DataFileHeader& data, IndexFileHeader& index) {
    Close();
    std::uint8_t dataHeader[kDataFileHeaderSize], indexHeader[kIndexFileHeaderSize];
    if (!dataFile_.Open(DataFilePath(n)) || !dataFile_.ReadExact(dataHeader, sizeof dataHeader) ||
        !indexFile_.Open(IndexFilePath(n)) || !indexFile_.ReadExact(indexHeader, sizeof indexHeader)) {
        Close();
        return false;
    }
    data = DataFileHeader::Decode(dataHeader);
    index = IndexFileHeader::Decode(indexHeader);
    return true;
}

bool CBasketManager::OpenNumberAtStart(std::uint32_t n) {
    DataFileHeader data;
    IndexFileHeader index;
    if (!OpenPair(n, data, index)) return false;
    entryCount_ = (indexFile_.Length() - std::int64_t(kIndexFileHeaderSize)) / std::int64_t(kIndexEntrySize);
    entryIndex_ = 0;
    position_ = kDataFileHeaderSize;
    fileNumber_ = n;
    currentTime_ = FromStoredTime(FileStartTime(data, index));
    isOpen_ = true;
    return true;
}

bool CBasketManager::OpenNumberAtEnd(std::uint32_t n) {
    DataFileHeader data;
    IndexFileHeader index;
    if (!OpenPair(n, data, index)) return false;
    IndexEntry entry;
    std::int64_t k = std::int64_t(index.entryCount) - 1;
    for (;; --k) {
        if (k < 0 || !indexFile_.Seek(IndexEntryOffset(k)) || !ReadIndexEntry(entry)) {
            Close();
            return false;
        }
        if (entry.magic == kIndexMagic && entry.recordOffset >= kDataFileHeaderSize) break;
    }
    if (!dataFile_.Seek(entry.recordOffset)) {
        Close();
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
    FileMoves moves;
    for (;;) {
        FrameHeader h;
        if (!isOpen_ || !ReadFrameHeader(h)) return SkipToNextKey(d, moves);
        Body body;
        if (h.magic == kVideoMagic) {
            body = ReadVideoBody(h, h.frameType == 0 && h.sideFlag == 1, d);
            if (body != Body::Short && h.frameType == 0) ++entryIndex_;
        } else if (h.magic == kAudioMagic) {
            body = ReadAudioBody(h, d);
        } else {
            return SkipToNextKey(d, moves);
        }
        if (body == Body::Read) return true;
        if (body == Body::Short) return false;
        position_ = dataFile_.Tell();  // passed over a record too large for its buffer
    }
}

bool CBasketManager::SkipToNextKey(FrameDescriptor& d, FileMoves& moves) {
    if (entryIndex_ + 1 < entryCount_) {
        ++entryIndex_;
    } else if (!MoveToNextFile(moves)) {
        return false;
    }
    if (!indexFile_.Seek(IndexEntryOffset(entryIndex_))) return false;
    IndexEntry entry;
    FrameHeader h;
    if (ReadIndexEntry(entry) && ReadFrameHeader(h) && h.magic == kAudioMagic &&
        dataFile_.Skip(std::int64_t(kAudioHeaderSize) + h.size))
        position_ = dataFile_.Tell();
    return ReadNextKey(d, moves);
}

bool CBasketManager::MoveToNextFile(FileMoves& moves) {
    const std::uint32_t n = FindNextNumber(fileNumber_, currentTime_);
    return n != 0 && moves.Allow(n) && OpenNumberAtStart(n);
}

bool CBasketManager::MoveToPrevFile(FileMoves& moves) {
    const std::uint32_t n = FindPrevNumber(fileNumber_, currentTime_);
    return n != 0 && moves.Allow(n) && OpenNumberAtEnd(n);
}

bool CBasketManager::ReadNextKey(FrameDescriptor& d) {
    FileMoves moves;
    return ReadNextKey(d, moves);
}

bool CBasketManager::ReadNextKey(FrameDescriptor& d, FileMoves& moves) {
    for (;;) {
        if (entryIndex_ + 1 < entryCount_) {
            ++entryIndex_;
        } else if (!MoveToNextFile(moves)) {
            return false;
        }
        if (!indexFile_.Seek(IndexEntryOffset(entryIndex_))) return false;

        for (;;) {
            IndexEntry entry;
            if (!ReadIndexEntry(entry)) {
                entryIndex_ = entryCount_;  // end of the index: on to the next file pair
                break;
            }
            if (entry.recordOffset < position_) continue;
            if (!dataFile_.Seek(entry.recordOffset)) return false;
            FrameHeader h;
            if (!ReadFrameHeader(h)) break;
            if (h.magic != kVideoMagic) continue;
            const Body body = ReadVideoBody(h, h.sideFlag != 0, d);
            if (body == Body::Read) return true;
            if (body == Body::Short) return false;
        }
    }
}

bool CBasketManager::ReadPrevKey(FrameDescriptor& d) {
    FileMoves moves;
    for (;;) {
        if (entryIndex_ - 1 > 0) {
            --entryIndex_;
        } else if (!MoveToPrevFile(moves)) {
            return false;
        }
        if (!indexFile_.Seek(IndexEntryOffset(entryIndex_))) return false;

        for (;;) {
            IndexEntry entry;
            if (!ReadIndexEntry(entry)) break;
            if (entry.recordOffset < position_) {
                if (!dataFile_.Seek(entry.recordOffset)) return false;
                FrameHeader h;
                if (!ReadFrameHeader(h)) break;
                if (h.magic != kVideoMagic) return false;
                const Body body = ReadVideoBody(h, h.sideFlag != 0, d);
                if (body == Body::Read) return true;
                if (body == Body::Short) return false;
                // Too large for the buffer: go on with the key frame before it.
            }
            if (--entryIndex_ < 0) break;  // start of the index: on to the previous pair
            if (!indexFile_.Seek(IndexEntryOffset(entryIndex_))) return false;
        }
    }
}

}  // namespace tavi
