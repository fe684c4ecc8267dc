// The drive beside the clips: a GPX 1.1 track of the recorded fixes and a CSV of every
// side-data block and event word.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "export/export_job.h"
#include "export/gpx_track_writer.h"
#include "store/time_text.h"
#include "tests/export/export_test_store.h"
#include "tests/export/recorded_records.h"
#include "tools/storewriter/store_generator.h"

namespace tavi {
namespace {

// "ddmm.mmmm" read digit group by digit group, apart from the exporter's arithmetic.
double Degrees(const std::string& text) {
    // The sign comes off first so that degrees and minutes add up as magnitudes: "-3725.5" gives
    // 37 + 25.5 / 60 = 37.425 and then -37.425. Keeping it would turn that into -37 + 0.425.
    const bool negative = text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    const std::size_t point = digits.find('.');
    // The last two digits before the point are whole minutes and what stands before them is
    // degrees, so latitudes and longitudes of different width parse alike. The text needs a point
    // with at least two digits ahead of it.
    const int wholeDegrees = std::atoi(digits.substr(0, point - 2).c_str());
    const double minutes = std::atof(digits.substr(point - 2).c_str());
    const double value = wholeDegrees + minutes / 60.0;
    return negative ? -value : value;
}

// A file that cannot be opened reads as an empty string, so a missing export shows up later as
// absent points or rows.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Generating a store and exporting it happens once for the suite, and the tests only read the
// shared results. The one-minute range lies across midnight, so records of two days meet in one
// export.
class TelemetryExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new test::TempFolder;
        StoreGenerator(test::MidnightPlan()).Generate(*folder_ / "store");
        records_ = new std::vector<test::StoredRecord>(test::ReadStoredRecords(*folder_ / "store"));
        request_ = new ExportRequest(test::RequestFor(
            *folder_ / "store", *folder_ / "out", "2026-03-01 23:59:30", "2026-03-02 00:00:30"));
        result_ = new ExportResult(ExportJob(*request_).Run());
    }
    static void TearDownTestSuite() {
        delete result_;
        delete request_;
        delete records_;
        delete folder_;
    }
    // Record times are in milliseconds and the request's in seconds. The range is half open: a
    // record at 23:59:30.000 counts, one at 00:00:30.000 does not.
    static bool InRange(const test::StoredRecord& r) {
        return r.ms >= request_->from * 1000 && r.ms < request_->to * 1000;
    }

    static test::TempFolder* folder_;
    static std::vector<test::StoredRecord>* records_;
    static ExportRequest* request_;
    static ExportResult* result_;
};

test::TempFolder* TelemetryExportTest::folder_ = nullptr;
std::vector<test::StoredRecord>* TelemetryExportTest::records_ = nullptr;
ExportRequest* TelemetryExportTest::request_ = nullptr;
ExportResult* TelemetryExportTest::result_ = nullptr;

// Each test asserts the export's success first, because the files it reads mean nothing without
// it. xmllint has to be on the path, and its verdict comes on stderr, which the captured output
// must include.
TEST_F(TelemetryExportTest, GpxValidatesAgainstTheGpx11Schema) {
    ASSERT_TRUE(result_->ok) << result_->error;
    const auto r = test::RunCommand("xmllint --noout --schema " + test::Quoted(TAVI_GPX_SCHEMA) +
                                    " " + test::Quoted(request_->outFolder + "/telemetry.gpx"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("validates"), std::string::npos) << r.output;
}

TEST_F(TelemetryExportTest, GpxPointsAreTheRecordedFixes) {
    ASSERT_TRUE(result_->ok) << result_->error;
    struct Point {
        double lat, lon;
        std::string time;
    };
    std::vector<Point> expected;
    std::int64_t lastSecond = -1;
    int withoutFix = 0;
    for (const auto& r : *records_) {
        if (!r.side || !InRange(r)) continue;
        // Tested before the second is compared, so a block without a fix does not use up its
        // second: a valid one later in the same second still becomes a point.
        if (!r.side->gpsValid) {
            ++withoutFix;
            continue;
        }
        // At most one point per second, the first valid one in record order. Fixes at 5000 ms and
        // 5400 ms give one point, timed 5.000.
        if (r.ms / 1000 == lastSecond) continue;
        lastSecond = r.ms / 1000;
        expected.push_back({Degrees(r.side->latitude), Degrees(r.side->longitude),
                            FormatIsoTime(r.ms / 1000, r.ms % 1000)});
    }
    ASSERT_GT(withoutFix, 0) << "the store should begin without a fix";
    ASSERT_GT(expected.size(), 20u);  // a key frame every 2 s, the first seconds without a fix

    const std::string gpx = ReadText(request_->outFolder + "/telemetry.gpx");
    // The "re" delimiter is needed because the pattern itself contains )" sequences. Points match
    // only with lat, lon and time in this order and no white space between the tags.
    const std::regex point(R"re(<trkpt lat="([-0-9.]+)" lon="([-0-9.]+)"><time>([^<]+)</time>)re");
    std::vector<Point> found;
    for (auto it = std::sregex_iterator(gpx.begin(), gpx.end(), point);
         it != std::sregex_iterator(); ++it)
        found.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
    // An assertion, not an expectation: the loop below indexes both lists by the same i.
    ASSERT_EQ(found.size(), expected.size());
    EXPECT_EQ(result_->gpxPoints, expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        // 1e-9 degrees is about a tenth of a millimetre, so positions written with only a few
        // decimals fail here.
        EXPECT_NEAR(found[i].lat, expected[i].lat, 1e-9) << i;
        EXPECT_NEAR(found[i].lon, expected[i].lon, 1e-9) << i;
        EXPECT_EQ(found[i].time, expected[i].time) << i;
    }
}

TEST_F(TelemetryExportTest, CsvHasEveryBlockAndMarksThoseWithoutFix) {
    ASSERT_TRUE(result_->ok) << result_->error;
    std::size_t blocks = 0, withoutFix = 0;
    for (const auto& r : *records_) {
        if (!r.side || !InRange(r)) continue;
        // Unlike the track, the table is not thinned to one entry per second.
        ++blocks;
        withoutFix += r.side->gpsValid == 0;
    }
    std::istringstream csv(ReadText(request_->outFolder + "/telemetry.csv"));
    std::string line;
    std::getline(csv, line);
    ASSERT_EQ(std::count(line.begin(), line.end(), ','), 14) << line;
    std::size_t sideRows = 0, rowsWithoutFix = 0, eventRows = 0;
    while (std::getline(csv, line)) {
        // Fourteen commas make fifteen cells. They are counted on the raw line because the split
        // below loses an empty last cell; this also means no cell may contain a comma.
        ASSERT_EQ(std::count(line.begin(), line.end(), ','), 14) << line;
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        // Restores a dropped empty last cell, so the fixed indexes up to 13 are valid.
        cells.resize(15);
        if (cells[2] == "side") {
            ++sideRows;
            if (cells[3] == "no") {
                ++rowsWithoutFix;
                EXPECT_EQ(cells[6], "") << line;  // no decimal position without a fix
            }
        } else {
            ASSERT_EQ(cells[2], "event");
            ++eventRows;
            EXPECT_EQ(cells[13].substr(0, 2), "0x");
        }
    }
    EXPECT_EQ(sideRows, blocks);
    EXPECT_EQ(rowsWithoutFix, withoutFix);
    EXPECT_GE(eventRows, 2u);  // at least the first word of each channel
}

}  // namespace
}  // namespace tavi
