/*
 * Damages the files of a store that has already been written. ListRecords() walks a data file by
 * its headers, and the magic fault and the mid-record cut use the offsets it finds, so they reach
 * only records that the walk can still get to. ApplyFileFaults() runs the planned faults in a
 * fixed order: magics, cuts, then FIFOs. Impossible requests and failed file operations end in
 * exceptions, and what was changed before one stays changed.
 */
#include "tools/storewriter/store_faults.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "store/store_format.h"
#include "tools/storewriter/little_endian.h"

namespace tavi {

namespace fs = std::filesystem;

namespace {

std::uintmax_t FileLength(const std::string& path) {
    std::error_code ec;
    const auto length = fs::file_size(path, ec);
    if (ec) throw std::runtime_error("cannot read " + path + ": " + ec.message());
    return length;
}

}  // namespace

std::vector<RecordSpan> ListRecords(const std::string& dataPath) {
    std::ifstream in(dataPath, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + dataPath);
    const std::uint64_t length = FileLength(dataPath);
    std::vector<RecordSpan> records;
    std::uint64_t pos = kDataFileHeaderSize;
    std::uint8_t head[kFrameHeaderSize + kVideoHeaderSize];
    // Stops quietly at the first incomplete record or unknown magic, so the list holds the whole
    // records before that point. A file that ends within its own header gives an empty list.
    while (pos + kFrameHeaderSize <= length) {
        in.seekg(std::streamoff(pos));
        if (!in.read(reinterpret_cast<char*>(head), kFrameHeaderSize)) break;
        const FrameHeader frame = FrameHeader::Decode(head);
        // The size field covers the payload alone, so the headers and side data are added up here.
        std::uint64_t payload = pos + kFrameHeaderSize;
        if (frame.magic == kVideoMagic) {
            payload += kVideoHeaderSize;
            if (frame.CarriesSideData()) payload += kSideDataSize;
        } else if (frame.magic == kAudioMagic) {
            payload += kAudioHeaderSize;
        } else {
            break;
        }
        if (payload + frame.size > length) break;
        records.push_back({pos, payload, frame.size});
        pos = payload + frame.size;
    }
    return records;
}

void TruncateDataFile(const StoreFolder& store, std::uint32_t fileNumber, std::uint64_t length) {
    const std::string path = store.DataFilePath(fileNumber);
    // resize_file would lengthen a short file with zeros, so a length past the end is refused.
    if (length > FileLength(path))
        throw std::invalid_argument(path + " is shorter than " + std::to_string(length) + " bytes");
    std::error_code ec;
    fs::resize_file(path, length, ec);
    if (ec) throw std::runtime_error("cannot cut " + path + ": " + ec.message());
}

std::uint64_t TruncateMidRecord(const StoreFolder& store, std::uint32_t fileNumber) {
    const std::string path = store.DataFilePath(fileNumber);
    const auto records = ListRecords(path);
    if (records.empty()) throw std::invalid_argument(path + " has no record to cut");
    const std::uint64_t middle = FileLength(path) / 2;
    // The last record serves when none ends beyond the middle, which can happen when the walk
    // stopped early at a foreign magic.
    const RecordSpan* chosen = &records.back();
    for (const auto& r : records)
        if (r.payloadOffset + r.payloadSize > middle) {
            chosen = &r;
            break;
        }
    // Inside the payload when there is one, else inside the headers.
    const std::uint64_t cut = chosen->payloadSize > 1
                                  ? chosen->payloadOffset + chosen->payloadSize / 2
                                  : chosen->offset + kFrameHeaderSize / 2;
    // A payload of 1000 bytes at offset 5000 is cut at 5500. With 0 or 1 bytes, half the payload
    // is nothing and such a cut would leave the headers whole, so it goes into the frame header
    // instead.
    TruncateDataFile(store, fileNumber, cut);
    return cut;
}

std::uint64_t CorruptRecordMagic(const StoreFolder& store, std::uint32_t fileNumber,
                                 std::size_t record) {
    const std::string path = store.DataFilePath(fileNumber);
    const auto records = ListRecords(path);
    if (record >= records.size())
        throw std::invalid_argument(path + " has no record " + std::to_string(record));
    // Opening for both reading and writing keeps the contents; output alone would empty the file.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    std::uint8_t magic[4];
    StoreU32(magic, kBadRecordMagic);
    file.seekp(std::streamoff(records[record].offset));
    if (!file.write(reinterpret_cast<const char*>(magic), sizeof magic).flush())
        throw std::runtime_error("cannot write " + path);
    return records[record].offset;
}

void AddBadDayNames(const StoreFolder& store, const DayMapWriter& sample) {
    // Too short, month 13, 31 February, not digits, longer than a listing keeps.
    for (const char* name :
         {"2026013", "20261340", "20260231", "notaday", "2026030112345678901234567890123"})
        sample.Write(store.DayFolderEntry(name));
    std::error_code ec;
    fs::create_directories(store.DayFolderEntry("20991231"), ec);
    if (ec) throw std::runtime_error("cannot create a folder in " + store.DayFolder());
}

void ApplyFileFaults(const StoreFaults& faults, const StoreFolder& store) {
    // Magics first: a cut may remove the record that would be marked.
    for (const auto& b : faults.badMagic) {
        // Counted afresh for each mark, since the walk ends at an earlier mark: in a file of 10
        // records the first default mark hits record 5, a second one record 2.
        const std::size_t count = ListRecords(store.DataFilePath(b.fileNumber)).size();
        CorruptRecordMagic(store, b.fileNumber, b.record.value_or(count / 2));
    }
    for (const auto& t : faults.truncations) {
        if (t.length)
            TruncateDataFile(store, t.fileNumber, *t.length);
        else
            TruncateMidRecord(store, t.fileNumber);
    }
    // FIFOs come last because the steps above need regular files they can measure and read. A day
    // is one number here: 20260301 splits into 2026, 3 and 1.
    for (const int day : faults.fifoDayMaps)
        ReplaceWithFifo(store.DayMapPath(day / 10000, day / 100 % 100, day % 100));
    for (const std::uint32_t n : faults.fifoIndexFiles) ReplaceWithFifo(store.IndexFilePath(n));
    for (const std::uint32_t n : faults.fifoDataFiles) ReplaceWithFifo(store.DataFilePath(n));
}

void ReplaceWithFifo(const std::string& path) {
    std::error_code ec;
    // A missing file is no error to remove(), but mkfifo() fails when the name exists, hence this
    // order.
    fs::remove(path, ec);
    if (ec) throw std::runtime_error("cannot remove " + path + ": " + ec.message());
    if (mkfifo(path.c_str(), 0644) != 0)
        throw std::runtime_error("cannot make a FIFO at " + path + ": " + std::strerror(errno));
}

}  // namespace tavi
