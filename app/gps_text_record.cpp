#include "app/gps_text_record.h"

#include <algorithm>
#include <cstring>

namespace tavi {
namespace {

// Text of a fixed field up to its first NUL, cut to leave room for one in a field of
// `capacity` bytes.
template <std::size_t N>
std::string Cut(const char (&field)[N], std::size_t capacity) {
    const std::size_t limit = std::min(N, capacity - 1);
    const void* end = std::memchr(field, '\0', limit);
    const std::size_t length = end ? static_cast<const char*>(end) - field : limit;
    return std::string(field, length);
}

}  // namespace

GpsTextRecord GpsTextRecord::FromBlock(const SideData& block) {
    return {Cut(block.latitude, 12), Cut(block.longitude, 12), Cut(block.heading, 4)};
}

}  // namespace tavi
