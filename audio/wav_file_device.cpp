/*
 * Streams blocks into a file behind a 44-byte header. Open() writes the header with a data size of
 * zero, Queue() appends bytes and counts them in dataBytes_, and Close() pads if needed, seeks
 * back to the start and writes the header again with the final count. The callback runs inside
 * Queue(), so the owner must be ready for the hand-back before Queue() returns. No lock is taken,
 * so calls must not overlap.
 */
#include "audio/wav_file_device.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

namespace tavi {
namespace {

constexpr std::uint32_t kFormatChunkSize = 16;
constexpr std::uint16_t kFormatPcm = 1;
// The RIFF size field counts everything after itself: 4 + 8 + 16 + 8 header bytes.
constexpr std::uint32_t kRiffOverhead = 36;
// Largest data size whose RIFF size still fits 32 bits: 4294967295 - 36 - 1 = 4294967258. The 1
// leaves room for the pad byte.
constexpr std::uint32_t kMaxDataBytes =
    std::numeric_limits<std::uint32_t>::max() - kRiffOverhead - 1;

void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
    // Least significant byte first on every host: 16000 (0x3E80) becomes 80 3E 00 00.
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

std::string SystemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

WavFileDevice::WavFileDevice(std::string path) : path_(std::move(path)) {}

WavFileDevice::~WavFileDevice() { Close(); }

bool WavFileDevice::Open(const AudioFormat& format, BlockDone onDone) {
    if (file_ != nullptr) {
        lastError_ = "the WAVE file " + path_ + " is already open";
        return false;
    }
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) {
        lastError_ = "only 8- and 16-bit sound can be written to a WAVE file";
        return false;
    }
    file_ = std::fopen(path_.c_str(), "wb");
    if (file_ == nullptr) {
        lastError_ = SystemError("cannot create", path_);
        return false;
    }
    format_ = format;
    onDone_ = std::move(onDone);
    dataBytes_ = 0;
    // Written with empty sizes now so a file cut short still starts as a WAVE file.
    if (!WriteHeader(0)) {
        // The message is built before fclose(), which may overwrite errno.
        lastError_ = SystemError("cannot write", path_);
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

bool WavFileDevice::Queue(int block, const std::uint8_t* data, std::size_t size) {
    if (file_ == nullptr) {
        lastError_ = "the WAVE file is not open";
        return false;
    }
    // Compared by subtraction because a sum could wrap where size_t has 32 bits. dataBytes_ never
    // passes the limit, so the difference cannot wrap either.
    if (size > kMaxDataBytes - dataBytes_) {
        lastError_ = "the WAVE file " + path_ + " has reached its 4 GiB size limit";
        return false;
    }
    bool written;
    if constexpr (std::endian::native == std::endian::little) {
        written = std::fwrite(data, 1, size, file_) == size;
    } else {
        // WAVE samples are little-endian.
        std::vector<std::uint8_t> swapped(data, data + size);
        if (format_.bitsPerSample == 16) {
            for (std::size_t i = 0; i + 1 < size; i += 2) {
                std::swap(swapped[i], swapped[i + 1]);
            }
        }
        written = std::fwrite(swapped.data(), 1, size, file_) == size;
    }
    if (!written) {
        lastError_ = SystemError("cannot write", path_);
        return false;
    }
    dataBytes_ += static_cast<std::uint32_t>(size);
    // The bytes have been given to fwrite(), so the owner may reuse the block already.
    onDone_(block);
    return true;
}

bool WavFileDevice::Close() {
    if (file_ == nullptr) {
        return true;
    }
    // RIFF chunks are word-aligned: an odd-sized data chunk is followed by a pad byte.
    bool ok = (dataBytes_ % 2 == 0 || std::fputc(0, file_) != EOF) &&
              std::fseek(file_, 0, SEEK_SET) == 0 && WriteHeader(dataBytes_);
    // fclose() comes first in the expression so that the file is closed even after an earlier
    // failure. It also flushes, so its own result counts.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok) {
        lastError_ = SystemError("cannot complete", path_);
    }
    return ok;
}

// Writes at the current file position, which must be the start: a new file in Open(), after the
// seek in Close().
bool WavFileDevice::WriteHeader(std::uint32_t dataBytes) {
    std::array<std::uint8_t, kHeaderSize> h{};
    std::memcpy(&h[0], "RIFF", 4);
    // With 3 data bytes this is 36 + 3 + 1 = 40, while the data chunk's own size stays 3.
    Put32(&h[4], kRiffOverhead + dataBytes + dataBytes % 2);
    std::memcpy(&h[8], "WAVE", 4);
    std::memcpy(&h[12], "fmt ", 4);
    Put32(&h[16], kFormatChunkSize);
    Put16(&h[20], kFormatPcm);
    Put16(&h[22], static_cast<std::uint16_t>(format_.channels));
    Put32(&h[24], static_cast<std::uint32_t>(format_.samplesPerSecond));
    Put32(&h[28], static_cast<std::uint32_t>(format_.BytesPerSecond()));
    Put16(&h[32], static_cast<std::uint16_t>(format_.BlockAlign()));
    Put16(&h[34], static_cast<std::uint16_t>(format_.bitsPerSample));
    std::memcpy(&h[36], "data", 4);
    Put32(&h[40], dataBytes);
    return std::fwrite(h.data(), 1, h.size(), file_) == h.size();
}

}  // namespace tavi
