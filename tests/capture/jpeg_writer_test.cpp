// JPEG files from packed bitmaps: the pictures read back as they were, files are
// replaced only by complete good ones, and failures say so.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/write_failure_seam.h"
#include "capture/jpeg_reader.h"
#include "capture/jpeg_writer.h"
#include "capture/packed_dib.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class JpegWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("tavi-jpeg-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        options_.showLibraryMessage = [this](const std::string& m) { messages_.push_back(m); };
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    // Every name in the folder: a failed write must leave nothing behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    static Bytes Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder_;
    JpegWriteOptions options_;
    std::vector<std::string> messages_;
};

// A 24-bit picture whose pixel (x, y) (top row first) is Colour(x, y).
template <typename Colour>
PackedDib Picture24(int width, int height, Colour colour) {
    PackedDib dib = *PackedDib::Create(width, height, 24);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = dib.StoredRow(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const auto [r, g, b] = colour(x, y);
            row[3 * x] = std::uint8_t(b);
            row[3 * x + 1] = std::uint8_t(g);
            row[3 * x + 2] = std::uint8_t(r);
        }
    }
    return dib;
}

struct Rgb {
    int r, g, b;
};

Rgb PixelOf(const DecodedJpeg& j, int x, int y) {
    const std::uint8_t* p = j.rgb.data() + 3 * (std::size_t(y) * j.width + x);
    return {p[0], p[1], p[2]};
}

TEST_F(JpegWriterTest, FourColoursOfATwoByTwoPictureStayInTheirPlaces) {
    // 32 bits: blue, green on top; red, white below (stored bottom row first).
    PackedDib dib = *PackedDib::Create(2, 2, 32);
    const Bytes bottom = {0, 0, 255, 0, 255, 255, 255, 0};
    const Bytes top = {255, 0, 0, 0, 0, 255, 0, 0};
    std::copy(bottom.begin(), bottom.end(), dib.StoredRow(0));
    std::copy(top.begin(), top.end(), dib.StoredRow(1));

    std::string error;
    ASSERT_TRUE(WriteJpeg(&dib, PathOf("four.jpg"), &error, options_)) << error;
    EXPECT_EQ(error, "");
    const auto back = ReadJpeg(PathOf("four.jpg"), error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->width, 2);
    ASSERT_EQ(back->height, 2);
    const Rgb expected[2][2] = {{{0, 0, 255}, {0, 255, 0}}, {{255, 0, 0}, {255, 255, 255}}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            const Rgb got = PixelOf(*back, x, y);
            const Rgb want = expected[y][x];
            EXPECT_NEAR(got.r, want.r, 12) << x << "," << y;
            EXPECT_NEAR(got.g, want.g, 12) << x << "," << y;
            EXPECT_NEAR(got.b, want.b, 12) << x << "," << y;
        }
    }
    EXPECT_TRUE(messages_.empty());
}

TEST_F(JpegWriterTest, DecodedPictureIsCloseToTheSource) {
    const auto colour = [](int x, int y) {
        return Rgb{(x * 255) / 63, (y * 255) / 47, ((x + y) * 7) % 256};
    };
    const PackedDib dib = Picture24(64, 48, colour);
    std::string error;
    ASSERT_TRUE(WriteJpeg(&dib, PathOf("ramp.jpg"), &error, options_)) << error;
    const auto back = ReadJpeg(PathOf("ramp.jpg"), error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->width, 64);
    ASSERT_EQ(back->height, 48);
    long total = 0;
    int worst = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Rgb want = colour(x, y);
            const Rgb got = PixelOf(*back, x, y);
            for (int d : {got.r - want.r, got.g - want.g, got.b - want.b}) {
                total += std::abs(d);
                worst = std::max(worst, std::abs(d));
            }
        }
    }
    EXPECT_LE(worst, 24);
    EXPECT_LE(double(total) / (64 * 48 * 3), 2.0);
}

TEST_F(JpegWriterTest, ReplacesAnExistingFile) {
    const std::string path = PathOf("old.jpg");
    std::ofstream(path) << "an older file of the same name";
    const PackedDib dib = Picture24(8, 8, [](int, int) { return Rgb{200, 10, 10}; });
    std::string error;
    ASSERT_TRUE(WriteJpeg(&dib, path, &error, options_)) << error;
    const auto back = ReadJpeg(path, error);
    ASSERT_TRUE(back) << error;
    EXPECT_NEAR(PixelOf(*back, 4, 4).r, 200, 4);
    EXPECT_EQ(Names(), std::vector<std::string>{"old.jpg"});
}

TEST_F(JpegWriterTest, FailedPictureLeavesTheGoodFileAsItWas) {
    const std::string path = PathOf("kept.jpg");
    const PackedDib good = Picture24(8, 8, [](int, int) { return Rgb{10, 200, 10}; });
    std::string error;
    ASSERT_TRUE(WriteJpeg(&good, path, &error, options_)) << error;
    const Bytes before = Contents(path);

    // A depth the writer cannot read: no rows reach the library, which says so.
    Bytes block = good.Block();
    block[14] = 2;
    const PackedDib bad = PackedDib::FromBlock(block);
    EXPECT_FALSE(WriteJpeg(&bad, path, &error, options_));
    EXPECT_EQ(error, "Invalid bitmap bit count");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("too few scanlines"), std::string::npos) << messages_[0];

    EXPECT_EQ(Contents(path), before);
    EXPECT_EQ(Names(), std::vector<std::string>{"kept.jpg"});
}

TEST_F(JpegWriterTest, FatalLibraryErrorAbandonsOnlyThatPicture) {
    // Wider than a JPEG can be.
    const PackedDib wide = *PackedDib::Create(70000, 1, 24);
    std::string error;
    EXPECT_FALSE(WriteJpeg(&wide, PathOf("wide.jpg"), &error, options_));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(error, messages_[0]);
    EXPECT_NE(error.find("65500"), std::string::npos) << error;
    EXPECT_TRUE(Names().empty());

    // The process goes on, and so do the other pictures of the same save.
    const PackedDib next = Picture24(4, 4, [](int, int) { return Rgb{1, 2, 3}; });
    EXPECT_TRUE(WriteJpeg(&next, PathOf("next.jpg"), &error, options_)) << error;
    EXPECT_EQ(error, "");
}

TEST_F(JpegWriterTest, MissingFolderWritesNothingAndSaysSo) {
    const PackedDib dib = Picture24(4, 4, [](int, int) { return Rgb{1, 2, 3}; });
    const std::string path = PathOf("gone/picture.jpg");
    std::string error;
    EXPECT_FALSE(WriteJpeg(&dib, path, &error, options_));
    EXPECT_EQ(error.rfind("Cannot open " + path, 0), 0u) << error;
    EXPECT_TRUE(Names().empty());
}

// Writes the system refuses (no permission, a full disk, a card pulled out, a read-only
// remount), from the first byte or in the middle of the picture: false with a reason,
// the older file of that name as it was, and nothing else left in the folder. The seam
// fails the writes as the system would, for the super-user too.
TEST_F(JpegWriterTest, RefusedWritesLeaveNothingAndKeepTheOldOne) {
    struct Case {
        std::uint64_t budget;
        int error;
    };
    const PackedDib noisy = Picture24(256, 256, [](int x, int y) {
        return Rgb{(x * 131 + y * 71) % 256, (x * 17 + y * 199) % 256, (x * y) % 256};
    });
    const std::string path = PathOf("older.jpg");
    for (const Case c : {Case{0, EACCES}, Case{0, ENOSPC}, Case{3000, ENOSPC}, Case{40000, EIO},
                         Case{100000, EROFS}}) {
        SCOPED_TRACE("budget " + std::to_string(c.budget) + ", " + std::strerror(c.error));
        std::ofstream(path) << "the good older file";
        const Bytes before = Contents(path);
        WriteFailureSeam seam(c.budget, c.error);
        JpegWriteOptions options = options_;
        options.writeFailureSeam = &seam;
        std::string error;
        EXPECT_FALSE(WriteJpeg(&noisy, path, &error, options));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Contents(path), before);
        EXPECT_EQ(Names(), std::vector<std::string>{"older.jpg"});
    }
}

// The refusals above come from the seam's budget and nothing else: with room to spare,
// the same picture goes through the seam whole and replaces the older file.
TEST_F(JpegWriterTest, WritesThroughTheSeamWithRoomToSpare) {
    const PackedDib noisy = Picture24(256, 256, [](int x, int y) {
        return Rgb{(x * 131 + y * 71) % 256, (x * 17 + y * 199) % 256, (x * y) % 256};
    });
    const std::string path = PathOf("older.jpg");
    std::ofstream(path) << "the good older file";
    WriteFailureSeam seam(std::uint64_t(1) << 30, EIO);
    JpegWriteOptions options = options_;
    options.writeFailureSeam = &seam;
    std::string error;
    ASSERT_TRUE(WriteJpeg(&noisy, path, &error, options)) << error;
    const auto back = ReadJpeg(path, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 256);
    EXPECT_EQ(back->height, 256);
    EXPECT_EQ(Names(), std::vector<std::string>{"older.jpg"});
}

// A disk that fills up mid-picture: the file-size limit makes the writes fail the same way.
TEST_F(JpegWriterTest, FullDiskLeavesNoPartialFileAndKeepsTheOldOne) {
    const std::string path = PathOf("full.jpg");
    std::ofstream(path) << "the good older file";
    const Bytes before = Contents(path);
    const PackedDib noisy = Picture24(256, 256, [](int x, int y) {
        return Rgb{(x * 131 + y * 71) % 256, (x * 17 + y * 199) % 256, (x * y) % 256};
    });

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = WriteJpeg(&noisy, path, &error, options_);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Contents(path), before);
    EXPECT_EQ(Names(), std::vector<std::string>{"full.jpg"});
}

TEST_F(JpegWriterTest, InvalidCalls) {
    const PackedDib dib = Picture24(4, 4, [](int, int) { return Rgb{1, 2, 3}; });
    std::string error = "previous";
    EXPECT_FALSE(WriteJpeg(nullptr, PathOf("a.jpg"), &error));
    EXPECT_EQ(error, "Invalid input data");
    error = "previous";
    EXPECT_FALSE(WriteJpeg(&dib, "", &error));
    EXPECT_EQ(error, "Invalid input data");
    EXPECT_FALSE(WriteJpeg(&dib, PathOf("a.jpg"), nullptr));
    EXPECT_TRUE(Names().empty());
}

}  // namespace
}  // namespace tavi
