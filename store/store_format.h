#pragma once
// Byte layout of the recording store's files. Every field is decoded explicitly as
// little-endian from bytes; nothing is cast onto a buffer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/side_data.h"

namespace tavi {

inline constexpr int kStoreChannels = 9;  // rows in day maps and file headers
// Channels the player decodes and shows: the recorder's cameras, the first rows of the
// store (records of the others are dropped).
inline constexpr int kPlayerChannels = 6;
inline constexpr int kMinutesPerDay = 1440;

inline constexpr std::uint32_t kVideoMagic = 0xD0000001u;
inline constexpr std::uint32_t kAudioMagic = 0xE0000001u;
inline constexpr std::uint32_t kIndexMagic = 0xF0000002u;

inline constexpr std::size_t kDataFileHeaderSize = 176;
inline constexpr std::size_t kIndexFileHeaderSize = 160;
inline constexpr std::size_t kFrameHeaderSize = 44;
inline constexpr std::size_t kVideoHeaderSize = 40;
inline constexpr std::size_t kSideDataSize = 60;
inline constexpr std::size_t kAudioHeaderSize = 24;
inline constexpr std::size_t kIndexEntrySize = 44;
inline constexpr std::size_t kDaySlotSize = 12;

inline constexpr std::size_t kDayMaskBytes = kStoreChannels * kMinutesPerDay;  // 12,960
inline constexpr std::size_t kDaySlotBytes =
    kStoreChannels * kMinutesPerDay * kDaySlotSize;                        // 155,520
inline constexpr std::size_t kDayMapSize = kDayMaskBytes + kDaySlotBytes;  // 168,480

inline constexpr std::uint32_t kNoStartTime = 0x7FFFFFFFu;

// FrameHeader::frameType of a key frame (any other value is a delta frame), and
// FrameHeader::sideFlag when a key frame's side-data block follows its video header.
inline constexpr std::uint32_t kKeyFrameType = 0;
inline constexpr std::uint32_t kSideDataFollows = 1;

// EventFlags bits.
namespace EventFlags {
inline constexpr std::uint32_t Always = 0x01;
inline constexpr std::uint32_t ShockEvent = 0x04;
inline constexpr std::uint32_t VideoLoss = 0x08;
inline constexpr std::uint32_t Emergency = 0x20;
inline constexpr std::uint32_t Trigger1 = 0x40;
inline constexpr std::uint32_t Trigger2 = 0x80;
inline constexpr std::uint32_t Trigger3 = 0x100;
inline constexpr std::uint32_t Trigger4 = 0x200;
inline constexpr std::uint32_t TachoTrigger = 0x400;
inline constexpr std::uint32_t AllRecordingTypes = Always | Emergency | ShockEvent;  // 0x25
}  // namespace EventFlags

inline std::uint16_t LoadU16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::int16_t LoadI16(const std::uint8_t* p) { return std::int16_t(LoadU16(p)); }
inline std::uint32_t LoadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
inline std::int32_t LoadI32(const std::uint8_t* p) { return std::int32_t(LoadU32(p)); }

// Copies a fixed-size text field and guarantees a terminating NUL inside `out`.
template <std::size_t N>
void LoadText(const std::uint8_t* p, std::size_t fieldSize, char (&out)[N]) {
    std::memset(out, 0, N);
    const std::size_t n = fieldSize < N - 1 ? fieldSize : N - 1;
    for (std::size_t i = 0; i < n && p[i] != 0; ++i) out[i] = char(p[i]);
}

struct DataFileHeader {
    std::uint32_t fileNumber = 0;
    std::array<std::uint32_t, kStoreChannels> firstTime{};
    std::array<std::uint32_t, kStoreChannels> hasData{};
    static DataFileHeader Decode(const std::uint8_t* bytes);  // kDataFileHeaderSize bytes
};

struct IndexFileHeader {
    std::uint32_t entryCount = 0;
    std::array<std::uint32_t, kStoreChannels> firstTime{};
    static IndexFileHeader Decode(const std::uint8_t* bytes);  // kIndexFileHeaderSize bytes
};

struct FrameHeader {
    std::uint32_t magic = 0;
    std::uint32_t channel = 0;
    std::uint32_t size = 0;
    std::uint32_t time = 0;
    std::uint32_t milliseconds = 0;
    std::uint32_t frameType = 0;
    std::uint32_t sideFlag = 0;
    std::uint32_t enabledMask = 0;
    std::uint32_t signalMask = 0;
    // A key frame's side-data block follows its video header.
    bool CarriesSideData() const {
        return frameType == kKeyFrameType && sideFlag == kSideDataFollows;
    }
    static FrameHeader Decode(const std::uint8_t* bytes);  // kFrameHeaderSize bytes
};

struct VideoHeader {
    std::uint32_t eventFlags = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::uint8_t caption[16]{};  // raw field; NUL-terminated by the writer
    std::uint32_t voltage = 0;
    static VideoHeader Decode(const std::uint8_t* bytes);  // kVideoHeaderSize bytes
};

// The 60-byte side-data block of a key frame, decoded. Texts are always terminated.
SideData DecodeSideData(const std::uint8_t* bytes);  // kSideDataSize bytes

struct IndexEntry {
    std::uint32_t magic = 0;
    std::uint32_t time = 0;
    std::uint32_t milliseconds = 0;
    std::uint32_t recordOffset = 0;
    std::uint32_t channel = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    static IndexEntry Decode(const std::uint8_t* bytes);  // kIndexEntrySize bytes
};

struct DaySlot {
    std::uint32_t fileNumber = 0;
    std::uint32_t indexOffset = 0;
};

// Offset of entry k in an index file.
inline constexpr std::uint64_t IndexEntryOffset(std::int64_t k) {
    return kIndexFileHeaderSize + std::uint64_t(k) * kIndexEntrySize;
}

}  // namespace tavi
