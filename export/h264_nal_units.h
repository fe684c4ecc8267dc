#pragma once
// The NAL units of an H.264 access unit, in either framing: Annex B start codes (as the
// recorder stores them) or 4-byte big-endian lengths (as MP4 and Matroska carry them).
// The containers change only the framing; the units themselves go out unchanged.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavi {

using NalUnit = std::span<const std::uint8_t>;

// Units between start codes (00 00 01 or 00 00 00 01). Bytes before the first start
// code are not a unit and are left out.
std::vector<NalUnit> SplitAnnexB(std::span<const std::uint8_t> data);

// Units of a length-prefixed access unit. Empty when a length runs past the end.
std::vector<NalUnit> SplitLengthPrefixed(std::span<const std::uint8_t> data);

inline int NalType(NalUnit unit) { return unit.empty() ? -1 : unit[0] & 0x1F; }

// The sequence and picture parameter sets of an access unit as Annex B bytes (each
// behind a 4-byte start code): the decoder set-up a container keeps in its header.
// Empty when the unit carries neither.
std::vector<std::uint8_t> ParameterSets(std::span<const std::uint8_t> annexB);

}  // namespace tavi
