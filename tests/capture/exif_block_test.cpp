// The Exif block of a saved picture, read back from the file with libexif's reader; and
// the recorded position texts it takes the GPS tags from.

#include <gtest/gtest.h>

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "capture/exif_block.h"
#include "capture/gps_position.h"
#include "capture/jpeg_reader.h"
#include "capture/jpeg_writer.h"
#include "capture/packed_dib.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;

// ExifData is counted by reference, so the owner gives up its reference instead of deleting the
// object.
struct ExifRelease {
    void operator()(ExifData* d) const { exif_data_unref(d); }
};
using ExifPtr = std::unique_ptr<ExifData, ExifRelease>;

std::string Text(ExifData* data, ExifIfd ifd, int tag) {
    ExifEntry* e = exif_content_get_entry(data->ifd[ifd], ExifTag(tag));
    // A missing entry and one of the wrong type give the same marker, which no expected text
    // equals, so the comparison fails with a readable value.
    if (e == nullptr || e->format != EXIF_FORMAT_ASCII) return "<missing>";
    // The length is bounded by the entry's size, since the bytes in the file need not end in a
    // zero.
    return std::string(reinterpret_cast<const char*>(e->data),
                       strnlen(reinterpret_cast<const char*>(e->data), e->size));
}

// A coordinate tag as decimal degrees.
double Degrees(ExifData* data, int tag) {
    ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_GPS], ExifTag(tag));
    // The rationals are unsigned, so -1 cannot be mistaken for a real coordinate.
    if (e == nullptr || e->format != EXIF_FORMAT_RATIONAL || e->components != 3) return -1;
    const ExifByteOrder order = exif_data_get_byte_order(data);
    double value = 0;
    const double scale[3] = {1, 60, 3600};
    for (int i = 0; i < 3; ++i) {
        // Each rational takes eight bytes, numerator then denominator, in the byte order of the
        // file.
        const ExifRational r = exif_get_rational(e->data + 8 * i, order);
        // Degrees, minutes and seconds are added up as d + m/60 + s/3600. The result has no sign;
        // the hemisphere is in the REF tags.
        value += double(r.numerator) / r.denominator / scale[i];
    }
    return value;
}

class ExifInJpeg : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side from using the same file.
        path_ = (fs::temp_directory_path() / ("tavi-exif-" + std::to_string(::getpid()) + ".jpg"))
                    .string();
    }
    void TearDown() override { fs::remove(path_); }

    ExifPtr WriteAndRead(const PictureFacts& facts) {
        const PackedDib dib = *PackedDib::Create(16, 8, 24);
        JpegWriteOptions options;
        options.exif = MakeExifBlock(facts);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return one.
        EXPECT_FALSE(options.exif.empty());
        std::string error;
        EXPECT_TRUE(WriteJpeg(&dib, path_, &error, options)) << error;
        EXPECT_TRUE(ReadJpeg(path_, error)) << error;  // still a plain readable JPEG
        // May be null if nothing could be read, so callers check the pointer before they use it.
        return ExifPtr(exif_data_new_from_file(path_.c_str()));
    }

    std::string path_;
};

TEST_F(ExifInJpeg, CarriesTimeChannelAndPosition) {
    const DisplayTime when = *ParseDisplayTime("2026-03-01 10:20:30");
    // Texts are degrees and minutes run together: 3745.1234 is 37 degrees and 45.1234 minutes, 37
    // + 45.1234 / 60 = 37.752057.
    GpsPosition where{*ParseGpsCoordinate("3745.1234", 90),
                      *ParseGpsCoordinate("-12225.5000", 180)};
    const ExifPtr exif = WriteAndRead(PictureFacts{when, 3, where});
    ASSERT_TRUE(exif);
    EXPECT_EQ(Text(exif.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL), "2026:03:01 10:20:30");
    EXPECT_EQ(Text(exif.get(), EXIF_IFD_0, EXIF_TAG_IMAGE_DESCRIPTION), "Channel 3");
    EXPECT_EQ(Text(exif.get(), EXIF_IFD_GPS, EXIF_TAG_GPS_LATITUDE_REF), "N");
    // The minus sign of the text turns into "W", and the value below is positive.
    EXPECT_EQ(Text(exif.get(), EXIF_IFD_GPS, EXIF_TAG_GPS_LONGITUDE_REF), "W");
    EXPECT_NEAR(Degrees(exif.get(), EXIF_TAG_GPS_LATITUDE), 37.752057, 1e-6);
    EXPECT_NEAR(Degrees(exif.get(), EXIF_TAG_GPS_LONGITUDE), 122.425, 1e-6);
}

TEST_F(ExifInJpeg, NoFixNoGpsTags) {
    const DisplayTime when = *ParseDisplayTime("2026-12-31 23:59:59");
    const ExifPtr exif = WriteAndRead(PictureFacts{when, 6, std::nullopt});
    ASSERT_TRUE(exif);
    EXPECT_EQ(Text(exif.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL), "2026:12:31 23:59:59");
    EXPECT_EQ(Text(exif.get(), EXIF_IFD_0, EXIF_TAG_IMAGE_DESCRIPTION), "Channel 6");
    // libexif keeps the GPS directory in its structure even when it is empty, so the entry count
    // is what shows that no tag was written.
    EXPECT_EQ(exif->ifd[EXIF_IFD_GPS]->count, 0u);
}

// Minutes are kept as a whole number of ten-thousandths: 45.1234 minutes are 451234. For texts
// that are refused the last three fields are not looked at.
struct CoordinateCase {
    const char* text;
    int maxDegrees;
    bool valid;
    bool negative;
    int degrees;
    int minuteTenThousandths;
};

class GpsCoordinateTable : public ::testing::TestWithParam<CoordinateCase> {};

TEST_P(GpsCoordinateTable, Parses) {
    const CoordinateCase& c = GetParam();
    const std::optional<GpsCoordinate> got = ParseGpsCoordinate(c.text, c.maxDegrees);
    ASSERT_EQ(got.has_value(), c.valid) << c.text;
    // A refused text has no value to compare, and reading through the empty optional would be
    // undefined.
    if (!got) return;
    EXPECT_EQ(got->negative, c.negative) << c.text;
    EXPECT_EQ(got->degrees, c.degrees) << c.text;
    EXPECT_EQ(got->minuteTenThousandths, c.minuteTenThousandths) << c.text;
}

// The two digits before the point are minutes and must stay below 60, so 3760 is refused. The
// limit itself is allowed: 180 degrees pass, and one ten-thousandth of a minute more does not. A
// fifth decimal rounds: 45.12345 becomes 451235.
INSTANTIATE_TEST_SUITE_P(
    Texts, GpsCoordinateTable,
    ::testing::Values(CoordinateCase{"3745.1234", 90, true, false, 37, 451234},
                      CoordinateCase{"-3745.1234", 90, true, true, 37, 451234},
                      CoordinateCase{"12701.5000", 180, true, false, 127, 15000},
                      CoordinateCase{"0030.0000", 90, true, false, 0, 300000},    // under 1 degree
                      CoordinateCase{"-0000.0000", 90, true, false, 0, 0},        // no minus zero
                      CoordinateCase{"3745.12345", 90, true, false, 37, 451235},  // rounded
                      CoordinateCase{"3745", 90, true, false, 37, 450000},
                      CoordinateCase{"18000.0000", 180, true, false, 180, 0},
                      CoordinateCase{"18000.0001", 180, false, false, 0, 0},
                      CoordinateCase{"9100.0000", 90, false, false, 0, 0},
                      CoordinateCase{"3760.0000", 90, false, false, 0, 0},
                      CoordinateCase{"", 90, false, false, 0, 0},
                      CoordinateCase{"-", 90, false, false, 0, 0},
                      CoordinateCase{"37x5.0", 90, false, false, 0, 0},
                      CoordinateCase{"3745.12 ", 90, false, false, 0, 0}),
    [](const auto& info) {
        // The index keeps the names apart, since all characters but digits turn into 'x':
        // "-3745.1234" becomes "case1_x3745x1234".
        std::string name = "case" + std::to_string(info.index) + "_";
        for (const char* p = info.param.text; *p; ++p)
            name += std::isdigit(static_cast<unsigned char>(*p)) ? *p : 'x';
        return name;
    });

TEST(GpsPosition, OnlyFromABlockWithAFix) {
    SideData block;
    std::strcpy(block.latitude, "-3745.1234");
    std::strcpy(block.longitude, "12701.5000");
    // Both texts are well formed, so the refusal comes from the fix flag, which has not been set
    // yet.
    EXPECT_FALSE(GpsPosition::FromSideData(block));
    block.gpsValid = 1;
    const std::optional<GpsPosition> p = GpsPosition::FromSideData(block);
    ASSERT_TRUE(p);
    // Decimal carries the sign, unlike the Exif tags: -(37 + 45.1234 / 60).
    EXPECT_NEAR(p->latitude.Decimal(), -37.752057, 1e-6);
    EXPECT_NEAR(p->longitude.Decimal(), 127.025, 1e-6);
    // Eleven characters fill the field to its end without a terminating zero.
    std::memcpy(block.longitude, "12701.50000X", 12);
    // The latitude and the flag are still good, so one unusable text is enough to refuse the whole
    // position.
    EXPECT_FALSE(GpsPosition::FromSideData(block));
}

}  // namespace
}  // namespace tavi
