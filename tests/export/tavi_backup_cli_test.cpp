// Runs tavi-backup as a user would: JSON summary on stdout, exit status 0 only when
// every file verified.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/tools/temp_folder.h"
#include "tools/storewriter/store_generator.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

Outcome Run(const char* program, const std::string& arguments) {
    test::TempFolder logs;
    const std::string command = std::string("'") + program + "' " + arguments + " >'" +
                                (logs / "out") + "' 2>'" + (logs / "err") + "'";
    const int status = std::system(command.c_str());
    const auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(logs / "out"), slurp(logs / "err")};
}

Outcome RunBackup(const std::string& arguments) { return Run(TAVI_BACKUP, arguments); }
Outcome RunStore(const std::string& arguments) { return Run(TAVI_STORE, arguments); }

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class TaviBackupCli : public testing::Test {
protected:
    void SetUp() override {
        StorePlan p;
        p.channels = 1;
        p.width = 16;
        p.height = 16;
        p.framesPerSecond = 2;
        p.audioTracks = 0;
        p.recordings = {{{2026, 3, 1, 10, 0, 0}, 60},
                        {{2026, 3, 2, 10, 0, 0}, 60},
                        {{2026, 3, 3, 10, 0, 0}, 60}};
        StoreGenerator(p).Generate(store_);
    }
    test::TempFolder folder_;
    std::string store_ = folder_ / "card";
    std::string dest_ = folder_ / "backup";
};

TEST_F(TaviBackupCli, BacksUpChecksAndNamesWhatChanged) {
    Outcome run = RunBackup("'" + store_ + "' --days 2026-03-01,2026-03-02 --to '" + dest_ + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "\"ok\": true")) << run.out;
    EXPECT_TRUE(Has(run.out, "\"days\": [\"2026-03-01\", \"2026-03-02\"]")) << run.out;
    EXPECT_TRUE(Has(run.err, "100%")) << run.err;

    // tavi-store sees the backed-up days as in the card: where play starts, and the
    // records read from there on, through the pairs and across the days.
    // (Each day holds 120 records; 100 from the middle of the first day run into the second.)
    EXPECT_TRUE(
        Has(RunStore("info '" + dest_ + "'").out, "{\"days\": [\"2026-03-01\", \"2026-03-02\"]"));
    for (const std::string at :
         {"2026-03-01 09:59:00", "2026-03-01 10:00:30", "2026-03-02 10:00:00"}) {
        SCOPED_TRACE(at);
        for (const std::string& command :
             {"locate '%s' '" + at + "'",
              "read '%s' --at '" + at + "' --ops next*100,prevkey*5,nextkey*3"}) {
            const auto on = [&](const std::string& folder) {
                std::string arguments = command;
                arguments.replace(arguments.find("%s"), 2, folder);
                const Outcome out = RunStore(arguments);
                EXPECT_EQ(out.exitCode, 0) << out.err;
                return out.out;
            };
            const std::string card = on(store_);
            EXPECT_TRUE(Has(card, "\"ok\": true")) << card.substr(0, 200);
            EXPECT_EQ(on(dest_), card);
        }
    }

    run = RunBackup("--verify-only --to '" + dest_ + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "\"missing\": [], \"changed\": []")) << run.out;

    std::ofstream(dest_ + "/rdb/20260302", std::ios::binary | std::ios::app) << "x";
    run = RunBackup("'" + store_ + "' --to '" + dest_ + "' --verify-only");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Has(run.out, "\"changed\": [\"rdb/20260302\"]")) << run.out;
    EXPECT_TRUE(Has(run.err, "changed: rdb/20260302")) << run.err;

    run = RunBackup("'" + store_ + "' --days 2026-03-02 --to '" + dest_ + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "\"copied\": 1,")) << run.out;  // the changed day map, put back

    run = RunBackup("'" + store_ + "' --latest --to '" + dest_ + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "\"days\": [\"2026-03-03\"]")) << run.out;
    EXPECT_EQ(RunBackup("--verify-only --to '" + dest_ + "'").exitCode, 0);
}

TEST_F(TaviBackupCli, RefusalsAndMistakesSaySo) {
    struct Case {
        std::string arguments;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"'" + store_ + "' --all --to '" + store_ + "/copy'", 1, "lies inside the store"},
        {"'" + folder_.Path() + "' --all --to '" + dest_ + "'", 1, "is not a recording store"},
        {"'" + store_ + "' --days 2026-03-09 --to '" + dest_ + "'", 1,
         "has no recordings on 2026-03-09"},
        {"'" + store_ + "' --days 2026-3-1 --to '" + dest_ + "'", 2,
         "not a day of the form YYYY-MM-DD"},
        {"'" + store_ + "' --all --latest --to '" + dest_ + "'", 2,
         "exactly one of --days, --latest and --all"},
        {"'" + store_ + "' --all", 2, "--to DEST is missing"},
        {"--verify-only --to '" + folder_.Path() + "'", 1, "holds no SHA256SUMS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = RunBackup(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(Has(run.err, c.message)) << run.err;
    }
    EXPECT_FALSE(fs::exists(store_ + "/copy"));
    EXPECT_FALSE(fs::exists(dest_));
}

// A FIFO in place of a day map: opening it would wait for a writer that never comes.
// The run refuses it at once, copies everything else and says what failed.
TEST_F(TaviBackupCli, AFifoDayMapIsReportedWithoutWaiting) {
    fs::remove(store_ + "/rdb/20260302");
    ASSERT_EQ(::mkfifo((store_ + "/rdb/20260302").c_str(), 0644), 0);
    // The limit only ends a run that hangs (and ignores SIGTERM); a good run takes a second.
    const Outcome run =
        tavi::Run("/usr/bin/timeout", "-k 10 300 '" + std::string(TAVI_BACKUP) + "' '" + store_ +
                                          "' --all --to '" + dest_ + "'");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(Has(run.out, "\"failed\": [\"rdb/20260302\"]")) << run.out;
    EXPECT_TRUE(Has(run.err, "not a regular file")) << run.err;
    EXPECT_TRUE(fs::is_regular_file(dest_ + "/rdb/20260301"));
    EXPECT_FALSE(fs::exists(dest_ + "/SHA256SUMS"));  // not a finished backup
}

}  // namespace
}  // namespace tavi
