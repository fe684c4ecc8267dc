/*
 * Parses store files from raw bytes into plain structs, so tests can compare what is on disk with
 * what they asked for. Each reader loads a whole file through ReadFileBytes and decodes it with
 * the format's own decoders. WalkDataFile and ReadIndexFile return what they could read when a
 * file is short, while a file that cannot be opened throws. RecordedVideo builds on WalkDataFile
 * to join the video of a whole folder.
 */
#include "tests/tools/store_bytes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tavi::test {

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    // The stream-buffer iterator takes raw characters; a formatted istream_iterator would skip
    // bytes that look like whitespace.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

DataFileContents WalkDataFile(const std::string& path) {
    const auto bytes = ReadFileBytes(path);
    DataFileContents out;
    out.length = bytes.size();
    // A file shorter than its header comes back with length set, no records and walkEnd 0.
    if (bytes.size() < kDataFileHeaderSize) return out;
    out.header = DataFileHeader::Decode(bytes.data());

    std::uint64_t pos = kDataFileHeaderSize;
    const auto fits = [&](std::uint64_t n) { return pos + n <= bytes.size(); };
    while (fits(kFrameHeaderSize)) {
        WalkedRecord r;
        r.offset = pos;
        r.frame = FrameHeader::Decode(bytes.data() + pos);
        std::uint64_t at = pos + kFrameHeaderSize;
        if (r.IsVideo()) {
            if (at + kVideoHeaderSize > bytes.size()) break;
            r.video = VideoHeader::Decode(bytes.data() + at);
            r.keyTag = LoadU32(bytes.data() + at + 28);
            at += kVideoHeaderSize;
            if (r.frame.frameType == 0 && r.frame.sideFlag == 1) {
                if (at + kSideDataSize > bytes.size()) break;
                r.side = DecodeSideData(bytes.data() + at);
                at += kSideDataSize;
            }
        } else if (r.IsAudio()) {
            // The audio header is skipped undecoded; the payload check below also covers it, since
            // at already includes its size.
            at += kAudioHeaderSize;
        } else {
            out.stoppedAtBadMagic = true;
            break;
        }
        if (at + r.frame.size > bytes.size()) break;
        r.payloadOffset = at;
        r.payload.assign(bytes.begin() + std::ptrdiff_t(at),
                         bytes.begin() + std::ptrdiff_t(at + r.frame.size));
        // pos moves on after a whole record, so each break leaves walkEnd at the start of the
        // record that failed.
        pos = at + r.frame.size;
        out.records.push_back(std::move(r));
    }
    out.walkEnd = pos;
    return out;
}

IndexFileContents ReadIndexFile(const std::string& path) {
    const auto bytes = ReadFileBytes(path);
    IndexFileContents out;
    if (bytes.size() < kIndexFileHeaderSize) return out;
    out.header = IndexFileHeader::Decode(bytes.data());
    // A partial last entry is dropped: 250 bytes hold (250 - 160) / 44 = 2 entries, and 2 bytes
    // are ignored.
    for (std::uint64_t at = kIndexFileHeaderSize; at + kIndexEntrySize <= bytes.size();
         at += kIndexEntrySize)
        out.entries.push_back(
            {IndexEntry::Decode(bytes.data() + at), LoadU32(bytes.data() + at + 32)});
    return out;
}

DayMapContents ReadDayMap(const std::string& path) { return DayMapContents{ReadFileBytes(path)}; }

std::uint8_t DayMapContents::TypeMask(int channel, int minute) const {
    return bytes.at(std::size_t(channel) * kMinutesPerDay + std::size_t(minute));
}

DaySlot DayMapContents::Slot(int channel, int minute) const {
    // Slots follow the mask block, row by row: channel 1, minute 601 is slot kMinutesPerDay + 601.
    const std::size_t at =
        kDayMaskBytes + (std::size_t(channel) * kMinutesPerDay + minute) * kDaySlotSize;
    if (at + kDaySlotSize > bytes.size()) throw std::out_of_range("day map too short");
    return DaySlot{LoadU32(bytes.data() + at), LoadU32(bytes.data() + at + 4)};
}

std::vector<WalkedRecord> RecordedVideo(const std::string& store, bool keysOnly) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(store))
        if (entry.path().extension() == ".bkt") files.push_back(entry.path().string());
    // Directory iteration has no fixed order. The comparison is textual, so it matches number
    // order among names of equal length.
    std::sort(files.begin(), files.end());
    std::vector<WalkedRecord> video;
    for (const std::string& file : files) {
        for (WalkedRecord& r : WalkDataFile(file).records)
            if (r.IsVideo() && (!keysOnly || r.frame.frameType == 0)) video.push_back(std::move(r));
    }
    return video;
}

}  // namespace tavi::test
