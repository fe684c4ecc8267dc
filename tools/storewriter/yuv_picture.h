#pragma once
// A planar YUV 4:2:0 picture (even width and height) owned in one buffer.

#include <cstdint>
#include <vector>

namespace tavi {

struct YuvPicture {
    YuvPicture(int w, int h) : width(w), height(h), bytes(std::size_t(w) * h * 3 / 2, 0) {}

    int width;
    int height;
    std::vector<std::uint8_t> bytes;

    std::uint8_t* Y() { return bytes.data(); }
    std::uint8_t* U() { return bytes.data() + std::size_t(width) * height; }
    std::uint8_t* V() { return U() + std::size_t(width / 2) * (height / 2); }
    const std::uint8_t* Y() const { return bytes.data(); }
    const std::uint8_t* U() const { return bytes.data() + std::size_t(width) * height; }
    const std::uint8_t* V() const { return U() + std::size_t(width / 2) * (height / 2); }
};

}  // namespace tavi
