// tavi-store check on stores damaged by the store writer's own faults: one JSON line
// for each stretch that cannot be read, a summary last, exit status 1 when anything is
// damaged and 0 when the store is clean.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/store_format.h"
#include "tests/tools/temp_folder.h"
#include "tools/storewriter/store_generator.h"

namespace tavi::test {
namespace {

namespace fs = std::filesystem;

// The status stays -1 when the command could not be started or did not exit normally, so it
// matches neither 0 nor 1.
struct Output {
    int status = -1;
    std::vector<std::string> lines;
};

// Runs the tool through the shell and splits what it prints into lines. Error output is merged in,
// so messages written there count as lines too.
Output Check(const std::string& store) {
    Output result;
    const std::string command = std::string(TAVI_STORE_BINARY) + " check '" + store + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::string text;
    char chunk[4096];
    // The pipe is read to its end before pclose, so the tool cannot block on a full pipe while
    // this side waits for it to exit.
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A closing newline adds no empty line: "a\n" gives one line, "a\nb" gives two. Without a
    // newline the length passed to substr is too large, and substr cuts it to what is left.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        result.lines.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return result;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Four file pairs of a minute each from 10:00:00 on 2026-03-01, filler pictures.
StorePlan FourPairs() {
    StorePlan p;
    p.channels = 2;
    p.width = 64;
    p.height = 36;
    p.framesPerSecond = 4;
    p.keyFrameInterval = 4;
    p.audioTracks = 1;
    // 240 seconds cut every 60 make pairs 1 to 4, so pair 2 starts at 10:01:00 and pair 3 at
    // 10:02:00, the times the cases below look for.
    p.recordings = {{{2026, 3, 1, 10, 0, 0}, 240}};
    p.fileSeconds = 60;
    p.payload = PayloadMode::Filler;
    return p;
}

std::string Size(const std::string& path) { return std::to_string(fs::file_size(path)); }

TEST(StoreCheckCli, EveryDamagedStretchIsNamedWithItsBytesAndTimes) {
    // A case damages the store through the writer's plan, by hand once the files exist, or both;
    // an empty function means that step is skipped.
    struct Case {
        const char* name;
        std::function<void(StoreFaults&)> fault;
        std::function<void(const std::string& store)> byHand;  // after writing
        // What one line must hold; "$SIZE2" stands for the length of 00000002.bkt.
        std::vector<std::string> line;
    };
    const std::vector<Case> cases = {
        {"pair 2 without an index",
         [](StoreFaults& f) { f.missingIndex = {2}; },
         {},
         {"\"file\": \"00000002.bkt\", \"from_offset\": 0, \"to_offset\": $SIZE2",
          "\"from\": \"2026-03-01 10:01:00\"", "file pair 2 has no index"}},
        {"pair 3 cut inside a record",
         [](StoreFaults& f) {
             // Pair 3 covers minute 10:02, and the expected start leaves the seconds open.
             f.truncations = {{3, std::nullopt}};
         },
         {},
         {"\"file\": \"00000003.bkt\"", "\"from\": \"2026-03-01 10:02:", "cut short"}},
        {"a record of pair 2 with a bad magic",
         [](StoreFaults& f) {
             // Both ends of the stretch must lie in minute 10:01, so one bad record may not cost
             // the pairs after it.
             f.badMagic = {{2, std::nullopt}};
         },
         {},
         {"\"file\": \"00000002.bkt\"", "foreign magic (0xBAADF00D)",
          "\"from\": \"2026-03-01 10:01:", "\"to\": \"2026-03-01 10:01:"}},
        {"a FIFO day map",
         [](StoreFaults& f) { f.fifoDayMaps = {20260301}; },
         {},
         {"\"file\": \"rdb/20260301\"", "\"from\": \"2026-03-01 00:00:00\"",
          "\"to\": \"2026-03-02 00:00:00\"", "not a regular file"}},
        {"a FIFO index",
         [](StoreFaults& f) { f.fifoIndexFiles = {3}; },
         {},
         {"\"file\": \"00000003.bkt\"", "its index is not a regular file"}},
        {"a day map cut short",
         [](StoreFaults& f) {
             // The expected offsets are spelled out: 168480 is the full map and 168380 is 100
             // bytes less. A change of kDayMapSize has to be carried over to them.
             f.dayMapLengths = {{2026, 3, 1, kDayMapSize - 100}};
         },
         {},
         {"\"file\": \"rdb/20260301\", \"from_offset\": 168380, \"to_offset\": 168480",
          "the day map is cut short"}},
        {"a day map that is a link in a loop",
         {},
         [](const std::string& store) {
             // The real map has to go first, as create_symlink fails on an existing name. The
             // relative target is resolved from the link's own folder, so the link leads to
             // itself.
             fs::remove(store + "/rdb/20260301");
             fs::create_symlink("20260301", store + "/rdb/20260301");
         },
         {"\"file\": \"rdb/20260301\"", "cannot be reached"}},
        {"a data file that is gone",
         {},
         [](const std::string& store) { fs::remove(store + "/00000004.bkt"); },
         {"\"file\": \"00000004.bkt\"", "file pair 4 has no data file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps one case's damage out of the next.
        TempFolder folder;
        const std::string store = folder / "card";
        StorePlan plan = FourPairs();
        if (c.fault) c.fault(plan.faults);
        StoreGenerator(plan).Generate(store);
        if (c.byHand) c.byHand(store);
        const Output o = Check(store);
        EXPECT_EQ(o.status, 1);
        // One finding and the summary are the least to expect. The assertion also guards the calls
        // to back() below.
        ASSERT_GE(o.lines.size(), 2u);
        bool found = false;
        // The last line is the summary and is left out of the search. All parts must be on one
        // line, so found starts again at true for each.
        for (std::size_t i = 0; i + 1 < o.lines.size() && !found; ++i) {
            found = true;
            // The part is a copy because the placeholder in it is replaced by the length of the
            // file just written.
            for (std::string part : c.line) {
                if (const auto at = part.find("$SIZE2"); at != std::string::npos)
                    part.replace(at, 6, Size(store + "/00000002.bkt"));
                found = found && Has(o.lines[i], part);
            }
        }
        std::string all;
        for (const auto& l : o.lines) all += l + "\n";
        EXPECT_TRUE(found) << all;
        EXPECT_TRUE(Has(o.lines.back(), "\"clean\": false")) << o.lines.back();
        EXPECT_TRUE(Has(o.lines.back(), "damaged stretches")) << o.lines.back();
    }
}

TEST(StoreCheckCli, ACleanStoreIsSaidToBeClean) {
    TempFolder folder;
    const std::string store = folder / "card";
    StoreGenerator(FourPairs()).Generate(store);
    const Output o = Check(store);
    EXPECT_EQ(o.status, 0);
    // Exactly one line means that nothing was reported besides the summary.
    ASSERT_EQ(o.lines.size(), 1u);
    EXPECT_TRUE(Has(o.lines[0], "\"clean\": true")) << o.lines[0];
    EXPECT_TRUE(Has(o.lines[0], "\"pairs\": 4, \"day_maps\": 1, \"damaged\": 0")) << o.lines[0];

    // This folder was never created. Damage gives status 1 as well, so the message is what tells
    // the two apart.
    const Output none = Check(folder / "nothing");
    EXPECT_EQ(none.status, 1);
    ASSERT_FALSE(none.lines.empty());
    EXPECT_TRUE(Has(none.lines[0], "is not a folder")) << none.lines[0];
}

}  // namespace
}  // namespace tavi::test
