/*
 * Runs WavFileDevice against real files and reads them back byte by byte. One test goes the whole
 * way, from coded payload through CPCMCodec and CWaveOut into the file; another drives the device
 * directly to reach formats and sizes the output does not use; the last checks a path that cannot
 * be created. Files are read after Close(), when the sizes in the header must match the data.
 */
#include "audio/wav_file_device.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "audio/pcm_codec.h"
#include "audio/wave_out.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;

// Reads little-endian whatever the host's byte order. The top byte is widened to unsigned before
// its shift because a plain uint8_t promotes to int, where 0x80 << 24 does not fit.
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::string Tag(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(b.begin() + at, b.begin() + at + 4);
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WavFileDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run in parallel out of each other's
        // directories.
        dir_ = fs::temp_directory_path() /
               ("tavi_wav_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

// The first 8 bytes are not counted in the RIFF size, hence 44 - 8 = 36 plus the data. An odd
// length adds a pad byte to the RIFF size and the file but not to the data size: 7 bytes of data
// give 44, a 52-byte file and a data size of 7.
void ExpectHeader(const std::vector<std::uint8_t>& file, const AudioFormat& format,
                  std::uint32_t dataBytes) {
    ASSERT_GE(file.size(), WavFileDevice::kHeaderSize);
    struct Field {
        const char* name;
        std::uint32_t actual;
        std::uint32_t expected;
    };
    const Field fields[] = {
        {"RIFF size", Get32(file, 4), 36 + dataBytes + dataBytes % 2},
        {"fmt size", Get32(file, 16), 16},
        {"format tag", Get16(file, 20), 1},
        {"channels", Get16(file, 22), static_cast<std::uint32_t>(format.channels)},
        {"samples per second", Get32(file, 24),
         static_cast<std::uint32_t>(format.samplesPerSecond)},
        {"bytes per second", Get32(file, 28), static_cast<std::uint32_t>(format.BytesPerSecond())},
        {"block alignment", Get16(file, 32), static_cast<std::uint32_t>(format.BlockAlign())},
        {"bits per sample", Get16(file, 34), static_cast<std::uint32_t>(format.bitsPerSample)},
        {"data size", Get32(file, 40), dataBytes},
    };
    EXPECT_EQ(Tag(file, 0), "RIFF");
    EXPECT_EQ(Tag(file, 8), "WAVE");
    EXPECT_EQ(Tag(file, 12), "fmt ");
    EXPECT_EQ(Tag(file, 36), "data");
    for (const Field& f : fields) {
        EXPECT_EQ(f.actual, f.expected) << f.name;
    }
    EXPECT_EQ(file.size(), WavFileDevice::kHeaderSize + dataBytes + dataBytes % 2);
}

// Decoded payloads of the sizes a recorder writes, through the output into a file: the
// file holds every sample, the remainder of the last block included.
TEST_F(WavFileDeviceTest, OutputRecordsEveryDecodedSample) {
    const fs::path path = dir_ / "out.wav";
    CPCMCodec codec;
    ASSERT_TRUE(codec.Open());
    CWaveOut out(std::make_unique<WavFileDevice>(path.string()));
    ASSERT_TRUE(out.Open());

    std::vector<std::int16_t> expected;
    std::uint8_t buffer[CWaveOut::kBlockSize];
    // Runs on across payloads and wraps at 256 in the cast, so every code is used and payload
    // borders fall at varying codes.
    int code = 0;
    // More than the ring holds, so blocks must come back at once.
    for (std::size_t payloadSize : {4096, 1000, 1000, 3, 4096, 4096, 4096, 4096, 517}) {
        std::vector<std::uint8_t> payload(payloadSize);
        for (std::uint8_t& b : payload) {
            b = static_cast<std::uint8_t>(code++);
            expected.push_back(CPCMCodec::Expand(b));
        }
        const std::size_t n = codec.Decode(payload.data(), buffer, payload.size(), sizeof buffer);
        ASSERT_EQ(n, 2 * payloadSize);
        ASSERT_TRUE(out.Write(buffer, n));
    }
    // The payloads total 23,000 codes, or 46,000 bytes: five blocks of 8,192 and 5,040 bytes that
    // reach the file only through this call.
    out.Close();

    const std::vector<std::uint8_t> file = ReadAll(path);
    ExpectHeader(file, CWaveOut::kOutputFormat, 2 * expected.size());
    ASSERT_EQ(file.size(), WavFileDevice::kHeaderSize + 2 * expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto sample = static_cast<std::int16_t>(Get16(file, 44 + 2 * i));
        ASSERT_EQ(sample, expected[i]) << "sample " << i;
    }
}

TEST_F(WavFileDeviceTest, HeaderIsCompleteForEmptyAndOddSizedData) {
    struct Case {
        const char* name;
        AudioFormat format;
        std::vector<std::size_t> blocks;
    };
    const Case cases[] = {
        {"nothing played", CWaveOut::kOutputFormat, {}},
        {"16-bit blocks", CWaveOut::kOutputFormat, {8192, 2}},
        {"odd 8-bit data gets a pad byte", AudioFormat{8000, 2, 8}, {3, 4}},
    };
    for (const Case& c : cases) {
        // All cases share one path, so the 52-byte file of the last case also shows that opening
        // discards the longer file before it.
        const fs::path path = dir_ / "case.wav";
        std::vector<int> returned;
        {
            WavFileDevice device(path.string());
            ASSERT_TRUE(device.Open(c.format, [&](int block) { returned.push_back(block); }))
                << c.name;
            const std::vector<std::uint8_t> bytes(8192, 0x5A);
            std::vector<int> queued;
            for (std::size_t size : c.blocks) {
                // Numbers start at 7, so the device has to hand back the number it was given and
                // not a count of its own.
                queued.push_back(static_cast<int>(queued.size()) + 7);
                ASSERT_TRUE(device.Queue(queued.back(), bytes.data(), size)) << c.name;
            }
            EXPECT_EQ(returned, queued) << c.name << ": blocks not handed back at once";
            EXPECT_TRUE(device.Close()) << c.name;
        }
        std::uint32_t dataBytes = 0;
        for (std::size_t size : c.blocks) {
            dataBytes += static_cast<std::uint32_t>(size);
        }
        // Names the case in failures raised inside ExpectHeader, whose own messages know only the
        // field.
        SCOPED_TRACE(c.name);
        ExpectHeader(ReadAll(path), c.format, dataBytes);
    }
}

TEST_F(WavFileDeviceTest, UncreatableFileLeavesOutputSilentWithAReason) {
    // The directory "missing" is never made, so creating the file fails.
    const fs::path path = dir_ / "missing" / "out.wav";
    CWaveOut out(std::make_unique<WavFileDevice>(path.string()));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(out.Open());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Audio output unavailable (cannot create " + path.string()),
              std::string::npos)
        << said;
    std::uint8_t buffer[16] = {};
    EXPECT_FALSE(out.Write(buffer, sizeof buffer));
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace tavi
