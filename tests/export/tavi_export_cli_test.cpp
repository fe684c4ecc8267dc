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
        {"--from '2026-03-01 23:59:5' --to '2026-03-02 00:00:10'" + out,
         "--from: \"2026-03-01 23:59:5\" is not a time"},
        {"--from '2026-03-01 23:59:50' --to 2026-03-02" + out,
         "--to: \"2026-03-02\" is not a time"},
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

// Every entry of a folder tree with its size and modification time, to show that a
// run left the store as it was.
std::string Listing(const std::string& folder) {
    std::string text;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        text += e.path().string();
        if (e.is_regular_file())
            text += " " + std::to_string(e.file_size()) + " " +
                    std::to_string(e.last_write_time().time_since_epoch().count());
        text += "\n";
    }
    return text;
}

// The output folder inside the store, by any way of naming it: the export is refused
// before anything is made, cleaned or written there.
TEST_F(TaviExportCliTest, AnOutputFolderInsideTheStoreIsRefused) {
    const std::string store = *folder_ / "store";
    const std::string link = out_ / "card";
    fs::create_directory_symlink(store, link);
    const std::string before = Listing(store);
    const std::string range = "--from '2026-03-01 23:59:50' --to '2026-03-01 23:59:52' ";
    for (const std::string& out :
         {store + "/evidence", store + "/rdb/../evidence",
          out_.Path() + "/../" + fs::path(out_.Path()).filename().string() + "/card/evidence",
          link + "/rdb/evidence", link + "/"}) {
        for (const char* force : {"", " --force"}) {
            SCOPED_TRACE(out + force);
            const auto r = Export(range + "--out " + test::Quoted(out) + force);
            EXPECT_EQ(r.exitCode, 1) << r.output;
            EXPECT_NE(r.output.find("lies inside the store"), std::string::npos) << r.output;
            EXPECT_NE(r.output.find("\"ok\": false"), std::string::npos) << r.output;
        }
    }
    for (const std::string& out : {store, store + "/", store + "/rdb", store + "/rdb/.."}) {
        SCOPED_TRACE(out);
        const auto r = Export(range + "--force --out " + test::Quoted(out));
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("lies inside the store"), std::string::npos) << r.output;
    }
    EXPECT_EQ(Listing(store), before);
    // A folder beside the store whose name starts like the store's is outside it.
    const auto beside =
        Export(range + "--channels 1 --audio none --out " + test::Quoted(store + "-evidence"));
    EXPECT_EQ(beside.exitCode, 0) << beside.output;
    fs::remove_all(store + "-evidence");
}

// The store's folder mounted a second time elsewhere: the same folder by device and
// inode. Runs in a mount name space of its own where the system allows one.
TEST_F(TaviExportCliTest, AnOutputFolderInABindMountOfTheStoreIsRefused) {
    const std::string store = *folder_ / "store";
    const std::string mountPoint = out_ / "mnt";
    fs::create_directory(mountPoint);
    if (test::RunCommand("unshare -m --propagation private true").exitCode != 0)
        GTEST_SKIP() << "no mount name space for this user";
    const std::string before = Listing(store);
    const auto r = test::RunCommand(
        "unshare -m --propagation private sh -c " +
        test::Quoted("mount --bind " + test::Quoted(store) + " " + test::Quoted(mountPoint) +
                     " || exit 77; " + test::Quoted(TAVI_EXPORT) + " " + test::Quoted(store) +
                     " --from '2026-03-01 23:59:50' --to '2026-03-01 23:59:52' --force --out " +
                     test::Quoted(mountPoint + "/rdb")));
    if (r.exitCode == 77) GTEST_SKIP() << "no bind mount for this user: " << r.output;
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("lies inside the store"), std::string::npos) << r.output;
    EXPECT_EQ(Listing(store), before);
}

// Times as the export's own CSV and GPX write them are read as written.
TEST_F(TaviExportCliTest, TimesWrittenWithATAreTheSameTimes) {
    const std::string dir = out_ / "t";
    const auto r = Export(
        "--from 2026-03-01T23:59:50 --to 2026-03-01T23:59:52 --channels 1 "
        "--audio none --out " +
        test::Quoted(dir));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream manifest(dir + "/manifest.json");
    const std::string text(std::istreambuf_iterator<char>(manifest), {});
    EXPECT_NE(text.find("\"2026-03-01 23:59:50\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"2026-03-01 23:59:52\""), std::string::npos) << text;
}

}  // namespace
}  // namespace tavi
