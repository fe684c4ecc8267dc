/*
 * Streams records into the data file as they are appended, while index entries and per-channel
 * facts gather in memory. Write is the single path for appended bytes and keeps the running size
 * from which offsets are given out. Finish goes back to fill in the reserved data header, closes
 * that file and only then creates the index file from the collected entries. Overrides are
 * consulted when the headers are built, so they have an effect only if set before Finish, and
 * appending data after it throws.
 */
#include "tools/storewriter/data_file_writer.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "tools/storewriter/little_endian.h"

namespace tavi {

namespace {

// Reads errno, so it must be called before another library call can change it.
std::runtime_error IoError(const std::string& what, const std::string& path) {
    return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

void CheckChannelRow(int channel) {
    if (channel < 0 || channel >= kStoreChannels)
        throw std::out_of_range("file headers have rows for channels 0 to 8 only");
}

}  // namespace

DataFileWriter::DataFileWriter(const StoreFolder& store, std::uint32_t fileNumber)
    : fileNumber_(fileNumber),
      dataPath_(store.DataFilePath(fileNumber)),
      indexPath_(store.IndexFilePath(fileNumber)) {
    data_ = std::fopen(dataPath_.c_str(), "wb");
    if (!data_) throw IoError("cannot create", dataPath_);
    // setvbuf has to come before any other operation on the stream. The buffer is 1 MiB.
    std::setvbuf(data_, nullptr, _IOFBF, 1 << 20);
    // Room for the header, written for real on Finish.
    const std::vector<std::uint8_t> placeholder(kDataFileHeaderSize, 0);
    if (std::fwrite(placeholder.data(), 1, placeholder.size(), data_) != placeholder.size()) {
        // The message is built before fclose, which may change errno. The file is closed by hand
        // because a destructor does not run when its constructor throws.
        const auto error = IoError("cannot write", dataPath_);
        std::fclose(data_);
        throw error;
    }
}

DataFileWriter::~DataFileWriter() {
    try {
        Finish();
    } catch (const std::exception&) {
        // A destructor cannot report; callers who care call Finish themselves.
    }
    // Finish sets data_ to null once it has closed the file. It is still open here only if Finish
    // threw earlier, for example when memory for the header ran out.
    if (data_) std::fclose(data_);
}

std::uint64_t DataFileWriter::Write(std::span<const std::uint8_t> bytes) {
    if (finished_) throw std::logic_error("file pair " + dataPath_ + " is already finished");
    // dataSize_ starts at the header size, so the first record's offset is the byte just after the
    // header.
    const std::uint64_t offset = dataSize_;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), data_) != bytes.size())
        throw IoError("cannot write", dataPath_);
    dataSize_ += bytes.size();
    return offset;
}

RecordPlacement DataFileWriter::AppendVideo(const VideoRecord& record,
                                            std::span<const std::uint8_t> payload) {
    const auto headers = EncodeVideoHeaders(record, std::uint32_t(payload.size()));
    RecordPlacement placed;
    // The placement points at the headers; the payload must follow directly, with no other write
    // in between.
    placed.recordOffset = Write(headers);
    Write(payload);

    // Takes the time of the first record appended, not the earliest one. A channel without a
    // header row is still written to the file but leaves no trace here.
    if (record.channel < std::uint32_t(kStoreChannels) && !seen_[record.channel]) {
        seen_[record.channel] = true;
        firstTime_[record.channel] = record.time;
    }
    if (record.IsKeyFrame() && record.indexed) {
        // Index entries hold 32-bit offsets. By this point the record itself is already in the
        // data file, so the exception means only that it got no entry.
        if (placed.recordOffset > std::numeric_limits<std::uint32_t>::max())
            throw std::runtime_error(dataPath_ + " is too long for a 32-bit record offset");
        IndexRecord entry;
        entry.time = record.time;
        entry.milliseconds = record.milliseconds;
        entry.recordOffset = std::uint32_t(placed.recordOffset);
        entry.channel = record.channel;
        entry.width = record.width;
        entry.height = record.height;
        entry.keyTag = record.keyTag;
        placed.indexOffset = AppendIndexEntry(entry);
    }
    return placed;
}

// Leaves firstTime_ and seen_ alone, so a channel with nothing but audio keeps a first time and a
// data flag of 0 unless they are overridden.
std::uint64_t DataFileWriter::AppendAudio(const AudioRecord& record,
                                          std::span<const std::uint8_t> payload) {
    const std::uint64_t offset = Write(EncodeAudioHeaders(record, std::uint32_t(payload.size())));
    Write(payload);
    return offset;
}

std::uint64_t DataFileWriter::AppendRaw(std::span<const std::uint8_t> bytes) {
    return Write(bytes);
}

std::uint32_t DataFileWriter::AppendIndexEntry(const IndexRecord& entry) {
    const std::size_t at = indexBytes_.size();
    // Grow first, then take the pointer, since resize may move the buffer. The first entry is
    // reported at kIndexFileHeaderSize, because the header is not part of indexBytes_.
    indexBytes_.resize(at + kIndexEntrySize);
    EncodeIndexEntry(entry, indexBytes_.data() + at);
    return std::uint32_t(kIndexFileHeaderSize + at);
}

void DataFileWriter::OverrideFileNumber(std::uint32_t fileNumber) {
    // Changes the number in the header only; the file names were fixed in the constructor.
    fileNumberOverride_ = fileNumber;
}

void DataFileWriter::OverrideChannelHeader(int channel, std::uint32_t firstTime,
                                           std::uint32_t hasData) {
    CheckChannelRow(channel);
    firstTimeOverride_[channel] = firstTime;
    hasDataOverride_[channel] = hasData;
}

void DataFileWriter::OverrideEntryCount(std::uint32_t entryCount) {
    entryCountOverride_ = entryCount;
}

void DataFileWriter::OmitIndexFile() { writeIndex_ = false; }

std::vector<std::uint8_t> DataFileWriter::DataHeaderBytes() const {
    std::vector<std::uint8_t> h(kDataFileHeaderSize, 0);
    StoreU32(h.data() + 4, fileNumberOverride_.value_or(fileNumber_));
    for (int i = 0; i < kStoreChannels; ++i) {
        // Rows are 8 bytes apart, so the nine first times occupy 20 to 91 and the flags start at
        // 92. Channel 2 uses offsets 36 and 108.
        StoreU32(h.data() + 20 + 8 * i, firstTimeOverride_[i].value_or(firstTime_[i]));
        StoreU32(h.data() + 92 + 8 * i, hasDataOverride_[i].value_or(seen_[i] ? 1 : 0));
    }
    return h;
}

std::vector<std::uint8_t> DataFileWriter::IndexHeaderBytes() const {
    std::vector<std::uint8_t> h(kIndexFileHeaderSize, 0);
    StoreU32(h.data() + 8, entryCountOverride_.value_or(std::uint32_t(IndexEntryCount())));
    for (int i = 0; i < kStoreChannels; ++i)
        StoreU32(h.data() + 12 + 8 * i, firstTimeOverride_[i].value_or(firstTime_[i]));
    return h;
}

void DataFileWriter::Finish() {
    if (finished_) return;
    // Set before any writing, so that after a failure the destructor's call returns at once
    // instead of using a closed file.
    finished_ = true;

    const auto header = DataHeaderBytes();
    const bool headerWritten = std::fseek(data_, 0, SEEK_SET) == 0 &&
                               std::fwrite(header.data(), 1, header.size(), data_) == header.size();
    // Buffered bytes may reach the disk only here, so a failed close counts as a failed write.
    const bool closed = std::fclose(data_) == 0;
    data_ = nullptr;
    if (!headerWritten || !closed) throw IoError("cannot write", dataPath_);

    if (!writeIndex_) {
        std::remove(indexPath_.c_str());
        return;
    }
    std::FILE* index = std::fopen(indexPath_.c_str(), "wb");
    if (!index) throw IoError("cannot create", indexPath_);
    const auto indexHeader = IndexHeaderBytes();
    bool ok = std::fwrite(indexHeader.data(), 1, indexHeader.size(), index) == indexHeader.size();
    ok = ok && (indexBytes_.empty() || std::fwrite(indexBytes_.data(), 1, indexBytes_.size(),
                                                   index) == indexBytes_.size());
    // fclose stands first so that the file is closed even when ok is already false.
    ok = std::fclose(index) == 0 && ok;
    if (!ok) throw IoError("cannot write", indexPath_);
}

}  // namespace tavi
