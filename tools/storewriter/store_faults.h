#pragma once
// Faults put into a finished store: cut data files, records with a foreign magic,
// and day-folder entries that are not days. The generator applies them after
// writing; tests may call them on stores of their own.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/storewriter/day_map_writer.h"
#include "tools/storewriter/store_folder.h"
#include "tools/storewriter/store_plan.h"

namespace tavi {

inline constexpr std::uint32_t kBadRecordMagic = 0xBAADF00Du;

// Where the records of a data file lie, found by walking it from offset 176.
struct RecordSpan {
    std::uint64_t offset = 0;         // of the FrameHeader
    std::uint64_t payloadOffset = 0;  // where the payload begins
    std::uint32_t payloadSize = 0;
};
std::vector<RecordSpan> ListRecords(const std::string& dataPath);

// Cuts a data file to `length` bytes.
void TruncateDataFile(const StoreFolder& store, std::uint32_t fileNumber, std::uint64_t length);

// Cuts a data file inside the payload of the record that spans its middle; returns
// the new length.
std::uint64_t TruncateMidRecord(const StoreFolder& store, std::uint32_t fileNumber);

// Overwrites the magic of record `record` (file order, 0-based) with kBadRecordMagic;
// returns that record's offset.
std::uint64_t CorruptRecordMagic(const StoreFolder& store, std::uint32_t fileNumber,
                                 std::size_t record);

// Adds files named "2026013", "20261340", "20260231", "notaday" and a 31-character
// name holding `sample`, and an empty sub-folder named "20991231".
void AddBadDayNames(const StoreFolder& store, const DayMapWriter& sample);

// Replaces the file at path (if any) by a FIFO.
void ReplaceWithFifo(const std::string& path);

// The truncations, bad magics and FIFOs of `faults` (the other faults are written by the
// generator as it goes).
void ApplyFileFaults(const StoreFaults& faults, const StoreFolder& store);

}  // namespace tavi
