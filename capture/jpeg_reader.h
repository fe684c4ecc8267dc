#pragma once
// Reads a JPEG file back whole, strictly: a file the library has to patch up (cut
// short, corrupt data) counts as unreadable. Used to check a picture before it is put
// in place.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavi {

struct DecodedJpeg {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // red, green, blue per pixel, top row first
};

// The decoded picture, or empty with `error` set.
std::optional<DecodedJpeg> ReadJpeg(const std::string& path, std::string& error);

}  // namespace tavi
