#pragma once
// Turns a packed bitmap of 1, 4, 8, 16, 24 or 32 bits per pixel into top-down rows of
// red, green and blue samples, the input the JPEG compressor takes.

#include <cstdint>
#include <string>

#include "capture/packed_dib.h"

namespace tavi {

// Fills rows[0 .. height-1] (top row first), each `rowLength` samples long of which the
// first 3 x width are written. False with `error` set ("Invalid input data": no
// bitmap, a row length below 3 x width, a block shorter than its header promises;
// "Invalid bitmap bit count": another depth).
bool DibToRgbRows(const PackedDib* dib, int rowLength, std::uint8_t** rows, std::string& error);

}  // namespace tavi
