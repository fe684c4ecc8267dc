/*
 * Keeps the whole day as one byte buffer in file layout: the type masks of all channels first,
 * then the slots in the same order. Cell turns a channel and minute into the index shared by both
 * parts, and the accessors go through it, so its range check guards each of them. Write copies the
 * buffer to disk and changes nothing in memory.
 */
#include "tools/storewriter/day_map_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "tools/storewriter/little_endian.h"

namespace tavi {

DayMapWriter::DayMapWriter() : bytes_(kDayMapSize, 0) {}

std::size_t DayMapWriter::Cell(int channel, int minute) {
    if (channel < 0 || channel >= kStoreChannels || minute < 0 || minute >= kMinutesPerDay)
        throw std::out_of_range("day maps have channels 0 to 8 and minutes 0 to 1439");
    // Minutes of one channel lie together: channel 2 at 01:30 is 2 * 1440 + 90 = 2970.
    return std::size_t(channel) * kMinutesPerDay + std::size_t(minute);
}

void DayMapWriter::SetTypeMask(int channel, int minute, std::uint8_t mask) {
    bytes_[Cell(channel, minute)] = mask;
}

void DayMapWriter::AddTypeMask(int channel, int minute, std::uint8_t bits) {
    bytes_[Cell(channel, minute)] |= bits;
}

void DayMapWriter::SetSlot(int channel, int minute, std::uint32_t fileNumber,
                           std::uint32_t indexOffset, std::uint32_t unused) {
    // Cell counts entries, not bytes, hence the multiplication. Setting a slot leaves the minute's
    // type mask as it is; callers set that separately.
    std::uint8_t* slot = bytes_.data() + kDayMaskBytes + Cell(channel, minute) * kDaySlotSize;
    StoreU32(slot + 0, fileNumber);
    StoreU32(slot + 4, indexOffset);
    StoreU32(slot + 8, unused);
}

std::uint8_t DayMapWriter::TypeMask(int channel, int minute) const {
    return bytes_[Cell(channel, minute)];
}

DaySlot DayMapWriter::Slot(int channel, int minute) const {
    const std::uint8_t* slot = bytes_.data() + kDayMaskBytes + Cell(channel, minute) * kDaySlotSize;
    return DaySlot{LoadU32(slot + 0), LoadU32(slot + 4)};
}

bool DayMapWriter::IsEmpty() const {
    // Looks at values, not at calls: storing only zeros leaves the map empty.
    return std::all_of(bytes_.begin(), bytes_.end(), [](std::uint8_t b) { return b == 0; });
}

void DayMapWriter::Write(const std::string& path, std::size_t length) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    // A length of 0 still creates the file, with nothing in it.
    const std::size_t mapPart = std::min(length, bytes_.size());
    bool ok = mapPart == 0 || std::fwrite(bytes_.data(), 1, mapPart, f) == mapPart;
    if (ok && length > mapPart) {
        const std::vector<std::uint8_t> padding(length - mapPart, 0);
        ok = std::fwrite(padding.data(), 1, padding.size(), f) == padding.size();
    }
    // Closing comes first in the expression, so it happens even after a failed write.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}

}  // namespace tavi
