// Runs the tavi-mkstore program as a user would.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "store/store_format.h"
#include "tests/tools/store_bytes.h"
#include "tests/tools/temp_folder.h"
#include "tools/storewriter/store_faults.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    // Is -1 when the pipe could not be opened or the shell did not exit normally.
    int exitCode;
    std::string output;  // stdout and stderr together
};

// The command goes through a shell, so the caller must quote paths and values with spaces in the
// arguments. Joining stderr to stdout lets the tests look for error messages in one string.
Outcome RunMkstore(const std::string& arguments) {
    const std::string command = std::string("'") + TAVI_MKSTORE + "' " + arguments + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    std::string output;
    char buffer[4096];
    // Reads until the program closes its output, and only then lets pclose wait for it; a program
    // blocked on a full pipe would never finish.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Single quotes keep spaces and shell characters literal, so the path must not contain a single
// quote itself.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Starts with a space so that it can follow a quoted path directly. Options appended after it
// override it, as --days 3 does in the rewriting test.
const std::string kTiny =
    " --filler --channels 1 --size 16x16 --fps 2 --no-audio --days 1 --day-seconds 4";

std::size_t CountFiles(const std::string& folder, const std::string& extension) {
    std::size_t n = 0;
    // Each comparison adds 0 or 1. Subfolders are not entered, and an empty extension counts names
    // without a dot, such as the day maps.
    for (const auto& e : fs::directory_iterator(folder)) n += e.path().extension() == extension;
    return n;
}

TEST(MkstoreCli, ReportsBadCommandLines) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "no output folder"},
        {"OUT --frobnicate", "--frobnicate: unknown option"},
        {"OUT --size 640", "--size: not a size"},
        {"OUT --channels 10", "--channels: 10 is outside 1 to 9"},
        {"OUT --fps", "--fps: needs a value"},
        {"OUT OUT", "only one output folder"},
        {"OUT --recording '2026-02-30 10:00:00+60'", "not a valid wall-clock time"},
        {"OUT --route atlantis", "unknown route"},
    };
    test::TempFolder dir;
    const std::string out = dir / "out";
    // Copies each pair, because the placeholder in the arguments is replaced below.
    for (auto [arguments, message] : cases) {
        SCOPED_TRACE(arguments);
        // Replaces each OUT with the quoted path. The path must not contain OUT itself, or the
        // search would find it again and never end.
        for (std::size_t at; (at = arguments.find("OUT")) != std::string::npos;)
            arguments.replace(at, 3, Quoted(out));
        const Outcome o = RunMkstore(arguments);
        EXPECT_EQ(o.exitCode, 2);  // a usage error
        EXPECT_NE(o.output.find(message), std::string::npos) << o.output;
        // Nothing is written when the command line is wrong.
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST(MkstoreCli, HelpNamesEveryFault) {
    const Outcome o = RunMkstore("--help");
    EXPECT_EQ(o.exitCode, 0);
    // Looks for the listed texts and no others, so a new option is covered once it is added here.
    for (const char* option :
         {"Usage: tavi-mkstore OUTDIR", "--missing-index", "--truncate", "--bad-magic",
          "--overlong-video", "--overlong-audio", "--day-map-length", "--bad-day-names",
          "--unmarked-header", "--force"})
        EXPECT_NE(o.output.find(option), std::string::npos) << option;
}

TEST(MkstoreCli, WritesAStoreAndSaysSoInOneLine) {
    test::TempFolder dir;
    // Neither new nor store exists yet, so the program has to create both levels.
    const std::string out = dir / "new/store";
    const Outcome o = RunMkstore(Quoted(out) + kTiny);
    ASSERT_EQ(o.exitCode, 0) << o.output;
    // Position 0 means that the output begins with this text, so nothing may be printed before it.
    EXPECT_EQ(o.output.find("tavi-mkstore: " + out + ": 1 channels 16x16@2 filler"), 0u)
        << o.output;
    // Counts the line ends of stdout and stderr together, so a stray warning would fail here as
    // well.
    EXPECT_EQ(std::count(o.output.begin(), o.output.end(), '\n'), 1);
    EXPECT_TRUE(fs::exists(out + "/bktmgr.udf"));
    EXPECT_TRUE(fs::exists(out + "/rdb/20260301"));
    EXPECT_EQ(CountFiles(out, ".bkt"), 2u);  // two recordings on the day
    EXPECT_EQ(CountFiles(out, ".idx"), 2u);
}

TEST(MkstoreCli, RewritesItsOwnStoreWithoutLeftovers) {
    test::TempFolder dir;
    // Three days with two recordings each give the six files counted below.
    ASSERT_EQ(RunMkstore(Quoted(dir.Path()) + kTiny + " --days 3").exitCode, 0);
    EXPECT_EQ(CountFiles(dir.Path(), ".bkt"), 6u);
    // Writes one day in another month over the old store. The counts below then show that the six
    // old pairs and the three old day maps are gone, not merely joined by new ones.
    const Outcome again = RunMkstore(Quoted(dir.Path()) + kTiny + " --first-day 2026-04-01");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(CountFiles(dir.Path(), ".bkt"), 2u);
    EXPECT_EQ(CountFiles(dir.Path(), ".idx"), 2u);
    EXPECT_EQ(CountFiles(dir / "rdb", ""), 1u);
    EXPECT_TRUE(fs::exists(dir / "rdb/20260401"));
}

TEST(MkstoreCli, LeavesForeignFoldersAloneUnlessForced) {
    struct Case {
        const char* what;
        void (*prepare)(const std::string& folder);
    };
    const Case cases[] = {
        {"a folder with other files",
         [](const std::string& f) { std::ofstream(f + "/notes.txt") << "keep me"; }},
        {"a store some recorder wrote",
         [](const std::string& f) {
             // The file has a name that a generated store uses but other content, so the name
             // alone must not make the folder count as the program's own.
             std::ofstream(f + "/bktmgr.udf") << "recorder";
             std::ofstream(f + "/notes.txt") << "keep me";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder dir;
        c.prepare(dir.Path());
        // Kept from before both runs, to show at the end that even --force leaves the foreign file
        // unchanged.
        const auto before = test::ReadFileBytes(dir / "notes.txt");

        const Outcome refused = RunMkstore(Quoted(dir.Path()) + kTiny);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.output.find("--force"), std::string::npos) << refused.output;
        // A refusal must come before anything is written, so neither data files nor the rdb folder
        // may appear.
        EXPECT_EQ(CountFiles(dir.Path(), ".bkt"), 0u);
        EXPECT_FALSE(fs::exists(dir / "rdb"));

        const Outcome forced = RunMkstore(Quoted(dir.Path()) + kTiny + " --force");
        EXPECT_EQ(forced.exitCode, 0) << forced.output;
        EXPECT_EQ(CountFiles(dir.Path(), ".bkt"), 2u);
        EXPECT_EQ(test::ReadFileBytes(dir / "notes.txt"), before);
    }
}

TEST(MkstoreCli, RefusesAFileAsOutputAndFaultsOnMissingPairs) {
    test::TempFolder dir;
    std::ofstream(dir / "plain") << "x";
    const Outcome onFile = RunMkstore(Quoted(dir / "plain") + kTiny);
    // Exit code 1 marks a run that failed, unlike the 2 for a wrong command line: these arguments
    // are well formed.
    EXPECT_EQ(onFile.exitCode, 1);
    EXPECT_NE(onFile.output.find("is not a folder"), std::string::npos) << onFile.output;

    // The tiny store has two pairs, so a fault on pair 9 has nothing to act on and is reported
    // instead of ignored.
    const Outcome missing = RunMkstore(Quoted(dir / "s") + kTiny + " --missing-index 9");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("file pair 9"), std::string::npos) << missing.output;
}

TEST(MkstoreCli, FaultOptionsReachTheStore) {
    test::TempFolder dir;
    // Combines several faults in one run, each on its own target, so that none hides another. The
    // day map length 12960 is 9 * 1440, the mask part without slots.
    const Outcome o =
        RunMkstore(Quoted(dir.Path()) + kTiny +
                   " --missing-index 2 --truncate 1:300 --day-map-length 20260301:12960"
                   " --bad-day-names");
    ASSERT_EQ(o.exitCode, 0) << o.output;
    EXPECT_FALSE(fs::exists(dir / "00000002.idx"));
    EXPECT_EQ(fs::file_size(dir / "00000001.bkt"), 300u);
    EXPECT_EQ(fs::file_size(dir / "rdb/20260301"), 12960u);
    EXPECT_TRUE(fs::exists(dir / "rdb/notaday"));
}

// A pair whose every picture claims no size, and a key frame without bytes.
TEST(MkstoreCli, SizeAndEmptyKeyFaultsReachTheStore) {
    test::TempFolder dir;
    const Outcome o =
        RunMkstore(Quoted(dir.Path()) + kTiny + " --claimed-size 1:0x0:all --empty-key 2");
    ASSERT_EQ(o.exitCode, 0) << o.output;
    const auto bytesOf = [&](const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    const auto first = bytesOf("00000001.bkt");
    int videos = 0;
    for (const RecordSpan& r : ListRecords(dir / "00000001.bkt")) {
        // Other kinds of record have no video header to decode, so they are passed over.
        if (LoadU32(first.data() + r.offset) != kVideoMagic) continue;
        ++videos;
        // The video header comes directly after the frame header, hence the added size.
        const VideoHeader v = VideoHeader::Decode(first.data() + r.offset + kFrameHeaderSize);
        EXPECT_EQ(v.width, 0) << r.offset;
        EXPECT_EQ(v.height, 0) << r.offset;
    }
    // More than one picture is needed to show that "all" reached beyond the first, and that the
    // loop checked something.
    EXPECT_GT(videos, 1);
    const auto second = ListRecords(dir / "00000002.bkt");
    // Exactly one empty payload: the fault must hit a single record and leave the rest of pair 2
    // filled.
    EXPECT_EQ(std::count_if(second.begin(), second.end(),
                            [](const RecordSpan& r) { return r.payloadSize == 0; }),
              1);
    const Outcome wrong = RunMkstore(Quoted(dir / "x") + kTiny + " --claimed-size 1:0x0:some");
    EXPECT_NE(wrong.exitCode, 0);
    EXPECT_NE(wrong.output.find("expected N[:WxH[:all]]"), std::string::npos) << wrong.output;
}

}  // namespace
}  // namespace tavi
