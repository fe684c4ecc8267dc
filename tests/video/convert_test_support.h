#pragma once
// Pictures and guarded output buffers for the conversion tests.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/yuv_planes.h"

namespace tavi::test {

// A W x H 4:2:0 picture in packed planes of exactly the size the conversions may read, so
// that an address sanitizer catches any read past them.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> y;
    std::vector<std::uint8_t> u;
    std::vector<std::uint8_t> v;

    int chromaWidth() const { return width / 2; }
    int chromaHeight() const { return height / 2; }
    YuvPlanes planes() const { return {y.data(), u.data(), v.data()}; }
    std::uint8_t Y(int x, int r) const { return y[r * width + x]; }
    std::uint8_t U(int cx, int cr) const { return u[cr * chromaWidth() + cx]; }
    std::uint8_t V(int cx, int cr) const { return v[cr * chromaWidth() + cx]; }
};

Picture RandomPicture(int width, int height, std::mt19937& rng);
Picture UniformPicture(int width, int height, std::uint8_t y, std::uint8_t u, std::uint8_t v);

// Output memory with canary bytes on both sides: a conversion that writes before or after
// the region it was given spoils them.
class GuardedBuffer {
public:
    explicit GuardedBuffer(std::size_t size, std::uint8_t fill = 0x5A);
    std::uint8_t* data() { return storage_.data() + kGuard; }
    const std::uint8_t* data() const { return storage_.data() + kGuard; }
    std::size_t size() const { return size_; }
    std::vector<std::uint8_t> bytes() const;
    bool GuardsIntact() const;

private:
    static constexpr std::size_t kGuard = 64;
    static constexpr std::uint8_t kCanary = 0xC3;
    std::size_t size_;
    std::vector<std::uint8_t> storage_;
};

// Position of the first difference of two byte strings as text, or "" when equal; keeps
// failure messages readable for pictures of a million bytes.
std::string FirstDifference(const std::vector<std::uint8_t>& actual,
                            const std::vector<std::uint8_t>& expected, int bytesPerRow);

}  // namespace tavi::test
