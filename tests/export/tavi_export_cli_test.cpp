// tavi-export as a user runs it: exit status, JSON summary, SHA256SUMS that
// sha256sum checks, refusals.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/export/export_test_store.h"
#include "tests/export/recorded_records.h"
#include "tools/storewriter/store_generator.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;

class TaviExportCliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new test::TempFolder;
        StoreGenerator(test::MidnightPlan()).Generate(*folder_ / "store");
    }
    static void TearDownTestSuite() { delete folder_; }

    static test::CommandResult Export(const std::string& arguments) {
        return test::RunCommand(test::Quoted(TAVI_EXPORT) + " " + test::Quoted(*folder_ / "store") +
                                " " + arguments);
    }

    test::TempFolder out_;
    static test::TempFolder* folder_;
};

test::TempFolder* TaviExportCliTest::folder_ = nullptr;

TEST_F(TaviExportCliTest, WritesVerifiedFilesAndSaysSo) {
    const std::string dir = out_ / "evidence";
    const auto r =
        Export("--from '2026-03-01 23:59:50' --to '2026-03-02 00:00:10' --channels 2 --out " +
               test::Quoted(dir));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("\"ok\": true"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("progress"), std::string::npos);
    EXPECT_NE(r.output.find("\"channels\": [2]"), std::string::npos);
    for (const char* name :
         {"ch2-1.mp4", "telemetry.gpx", "telemetry.csv", "manifest.json", "SHA256SUMS"})
        EXPECT_TRUE(fs::is_regular_file(dir + "/" + name)) << name;
    EXPECT_FALSE(fs::exists(dir + "/ch1-1.mp4"));

    const auto check = test::RunCommand("cd " + test::Quoted(dir) + " && sha256sum -c SHA256SUMS");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_NE(check.output.find("ch2-1.mp4: OK"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("manifest.json: OK"), std::string::npos) << check.output;

    std::ifstream manifest(dir + "/manifest.json");
    const std::string text(std::istreambuf_iterator<char>(manifest), {});
    EXPECT_NE(text.find("00000002.bkt"), std::string::npos);  // the store files read
    EXPECT_NE(text.find("\"2026-03-01 23:59:50\""), std::string::npos);

    // The same folder again is refused: it is not empty.
    const auto again = Export("--from '2026-03-01 23:59:50' --to '2026-03-02 00:00:10' --out " +
                              test::Quoted(dir));
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.output.find("is not empty"), std::string::npos) << again.output;
}

TEST_F(TaviExportCliTest, WrongCommandLinesAreRefused) {
    const std::string out = " --out " + test::Quoted(out_ / "x");
    const struct {
        std::string arguments;
        const char* says;
    } cases[] = {
        {"--from '2026-03-01 23:59:50'" + out, "both --from and --to"},
        {"--from 'yesterday' --to '2026-03-02 00:00:10'" + out, "is not a time"},
        {"--from '2026-03-02 00:00:10' --to '2026-03-01 23:59:50'" + out, "must come after"},
        {"--from '2026-03-01 23:59:50' --to '2026-03-02 00:00:10' --channels 7" + out,
         "from 1 to 6"},
        {"--from '2026-03-01 23:59:50' --to '2026-03-02 00:00:10' --container avi" + out,
         "mp4 or mkv"},
        {"--from '2026-03-01 23:59:50' --to '2026-03-02 00:00:10'", "--out is needed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto r = Export(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    EXPECT_FALSE(fs::exists(out_ / "x"));
}

TEST_F(TaviExportCliTest, FolderThatIsNoStoreFails) {
    const auto r =
        test::RunCommand(test::Quoted(TAVI_EXPORT) + " " + test::Quoted(out_.Path()) +
                         " --from '2026-03-01 23:59:50' --to '2026-03-02 00:00:10' --out " +
                         test::Quoted(out_ / "x"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("is not a recording store"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\"ok\": false"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace tavi
