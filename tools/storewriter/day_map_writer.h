#pragma once
// Builds one day map (rdb/YYYYMMDD) in memory: a type-mask byte and a DaySlot per
// channel and minute, and writes it whole, cut short or padded.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/store_format.h"

namespace tavi {

class DayMapWriter {
public:
    DayMapWriter();  // nothing recorded: every byte zero

    // channel 0..8, minute 0..1439 (hour * 60 + minute); others throw std::out_of_range.
    void SetTypeMask(int channel, int minute, std::uint8_t mask);
    void AddTypeMask(int channel, int minute, std::uint8_t bits);  // ORs the bits in
    void SetSlot(int channel, int minute, std::uint32_t fileNumber, std::uint32_t indexOffset,
                 std::uint32_t unused = 0);

    std::uint8_t TypeMask(int channel, int minute) const;
    DaySlot Slot(int channel, int minute) const;
    // True while no minute of any channel has a mask or a slot.
    bool IsEmpty() const;

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    // Writes the map to path: its first `length` bytes, or all of it followed by zeros
    // when length is larger. Throws std::runtime_error on failure.
    void Write(const std::string& path, std::size_t length = kDayMapSize) const;

private:
    static std::size_t Cell(int channel, int minute);

    std::vector<std::uint8_t> bytes_;
};

}  // namespace tavi
