/*
 * Builds 4:2:0 test pictures, surrounds output memory with canary bytes and puts byte mismatches
 * into words. RandomPicture lets UniformPicture size the planes, then overwrites their bytes. Once
 * a conversion has written through data(), GuardsIntact() checks both margins and bytes() copies
 * out the region between them.
 */
#include "tests/video/convert_test_support.h"

#include <algorithm>
#include <sstream>

namespace tavi::test {

Picture RandomPicture(int width, int height, std::mt19937& rng) {
    Picture p = UniformPicture(width, height, 0, 0, 0);
    std::uniform_int_distribution<int> byte(0, 255);
    // The planes draw from the caller's generator in a fixed order, so an equally seeded one
    // repeats the picture.
    for (auto* plane : {&p.y, &p.u, &p.v}) {
        for (auto& b : *plane) {
            b = static_cast<std::uint8_t>(byte(rng));
        }
    }
    return p;
}

Picture UniformPicture(int width, int height, std::uint8_t y, std::uint8_t u, std::uint8_t v) {
    Picture p;
    p.width = width;
    p.height = height;
    p.y.assign(static_cast<std::size_t>(width) * height, y);
    // Each side is halved before multiplying, so an odd last column or row adds no chroma: 37 x 11
    // gives 18 * 5 = 90 bytes.
    const std::size_t chroma = static_cast<std::size_t>(width / 2) * (height / 2);
    p.u.assign(chroma, u);
    p.v.assign(chroma, v);
    return p;
}

GuardedBuffer::GuardedBuffer(std::size_t size, std::uint8_t fill)
    : size_(size), storage_(size + 2 * kGuard, kCanary) {
    std::fill_n(data(), size, fill);
}

std::vector<std::uint8_t> GuardedBuffer::bytes() const {
    return std::vector<std::uint8_t>(data(), data() + size_);
}

bool GuardedBuffer::GuardsIntact() const {
    const auto intact = [](auto first, auto last) {
        return std::all_of(first, last, [](std::uint8_t b) { return b == kCanary; });
    };
    return intact(storage_.begin(), storage_.begin() + kGuard) &&
           intact(storage_.end() - kGuard, storage_.end());
}

std::string FirstDifference(const std::vector<std::uint8_t>& actual,
                            const std::vector<std::uint8_t>& expected, int bytesPerRow) {
    // Sizes must agree first, because std::mismatch walks expected for the whole length of actual.
    if (actual.size() != expected.size()) {
        std::ostringstream s;
        s << "size " << actual.size() << ", expected " << expected.size();
        return s.str();
    }
    const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin());
    if (mismatch.first == actual.end()) {
        return "";
    }
    const auto offset = mismatch.first - actual.begin();
    std::ostringstream s;
    s << "byte " << offset;
    // With 111 bytes per row, offset 250 reads as row 2, column byte 28.
    if (bytesPerRow > 0) {
        s << " (row " << offset / bytesPerRow << ", column byte " << offset % bytesPerRow << ")";
    }
    s << ": " << int(*mismatch.first) << ", expected " << int(*mismatch.second);
    return s.str();
}

}  // namespace tavi::test
