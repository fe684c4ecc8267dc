#pragma once
// Writes one file pair of a store: the data file NNNNNNNN.bkt record by record, and
// on Finish its header and the index file NNNNNNNN.idx.
//
// The headers are derived from what was appended (per channel: time of the first
// video record, whether the channel has video records; index: entry count and the
// same first times). Tests that need headers which disagree with the records set
// overrides before Finish. Errors throw std::runtime_error naming the file.

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "store/store_format.h"
#include "tools/storewriter/store_folder.h"
#include "tools/storewriter/store_records.h"

namespace tavi {

// Where an appended video record went.
struct RecordPlacement {
    std::uint64_t recordOffset = 0;            // of its FrameHeader in the data file
    std::optional<std::uint32_t> indexOffset;  // of its IndexEntry, when it got one
};

class DataFileWriter {
public:
    // Creates (truncates) the data file of fileNumber in the store folder.
    DataFileWriter(const StoreFolder& store, std::uint32_t fileNumber);
    // Finishes the pair if Finish was not called; errors are lost then.
    ~DataFileWriter();
    DataFileWriter(const DataFileWriter&) = delete;
    DataFileWriter& operator=(const DataFileWriter&) = delete;

    RecordPlacement AppendVideo(const VideoRecord& record, std::span<const std::uint8_t> payload);
    // Returns the record's offset.
    std::uint64_t AppendAudio(const AudioRecord& record, std::span<const std::uint8_t> payload);
    // Appends bytes as they are (garbage, a bad record); returns their offset.
    std::uint64_t AppendRaw(std::span<const std::uint8_t> bytes);
    // Appends an index entry of your own; returns its offset in the index file.
    std::uint32_t AppendIndexEntry(const IndexRecord& entry);

    // Header overrides.
    void OverrideFileNumber(std::uint32_t fileNumber);
    // Sets channel's firstTime (data and index header) and hasData, whatever the records say.
    void OverrideChannelHeader(int channel, std::uint32_t firstTime, std::uint32_t hasData);
    void OverrideEntryCount(std::uint32_t entryCount);
    // Finish writes no index file (and removes one left from an earlier run).
    void OmitIndexFile();

    // Writes the data file header and the index file, and closes the data file.
    void Finish();

    std::uint32_t FileNumber() const { return fileNumber_; }
    std::uint64_t DataSize() const { return dataSize_; }
    std::size_t IndexEntryCount() const { return indexBytes_.size() / kIndexEntrySize; }
    const std::string& DataPath() const { return dataPath_; }

private:
    std::uint64_t Write(std::span<const std::uint8_t> bytes);
    std::vector<std::uint8_t> DataHeaderBytes() const;
    std::vector<std::uint8_t> IndexHeaderBytes() const;

    std::uint32_t fileNumber_;
    std::string dataPath_;
    std::string indexPath_;
    std::FILE* data_ = nullptr;
    std::uint64_t dataSize_ = kDataFileHeaderSize;
    std::vector<std::uint8_t> indexBytes_;  // entries only; the header is made on Finish

    std::array<std::uint32_t, kStoreChannels> firstTime_{};
    std::array<bool, kStoreChannels> seen_{};
    std::array<std::optional<std::uint32_t>, kStoreChannels> firstTimeOverride_{};
    std::array<std::optional<std::uint32_t>, kStoreChannels> hasDataOverride_{};
    std::optional<std::uint32_t> fileNumberOverride_;
    std::optional<std::uint32_t> entryCountOverride_;
    bool writeIndex_ = true;
    bool finished_ = false;
};

}  // namespace tavi
