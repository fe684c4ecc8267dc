#pragma once
// What a generated store holds, read straight from its data files (not through the
// store reader), and what an exported clip holds, read back through libavformat: the
// two sides that the export tests compare.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/display_time.h"
#include "store/store_format.h"

namespace tavi::test {

struct StoredRecord {
    std::uint32_t fileNumber = 0;
    std::uint64_t offset = 0;
    std::uint32_t channel = 0;
    bool video = false;
    bool key = false;
    std::int64_t ms = 0;  // display time in milliseconds
    int width = 0;
    int height = 0;
    std::optional<SideData> side;
    std::vector<std::uint8_t> payload;
};

// Every record of every data file of the store, files in ascending number.
std::vector<StoredRecord> ReadStoredRecords(const std::string& storeFolder);

struct ClipPacket {
    bool video = false;
    bool key = false;
    std::int64_t ms = 0;  // presentation time on the clip's time line
    std::vector<std::uint8_t> data;
};

struct ClipContents {
    bool opened = false;
    std::string videoCodec;
    std::string audioCodec;  // empty without sound
    int width = 0;
    int height = 0;
    std::vector<ClipPacket> packets;
};

ClipContents ReadClip(const std::string& path);

// The NAL units of an access unit as one byte string per unit.
std::vector<std::vector<std::uint8_t>> NalUnitsOfAnnexB(
    const std::vector<std::uint8_t>& accessUnit);
std::vector<std::vector<std::uint8_t>> NalUnitsOfLengthPrefixed(
    const std::vector<std::uint8_t>& accessUnit);

// Runs a shell command; its exit status and what it wrote to standard output and error.
struct CommandResult {
    int exitCode = -1;
    std::string output;
};
CommandResult RunCommand(const std::string& command);

std::string Quoted(const std::string& text);

}  // namespace tavi::test
