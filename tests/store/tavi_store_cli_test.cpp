// The tavi-store command on a small store: its JSON lines and its errors.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/store/small_store.h"

namespace tavi::test {
namespace {

// The status stays -1 when the pipe could not be opened or the shell did not exit normally, so
// such a run cannot match an expected exit code of 0, 1 or 2.
struct Output {
    int status = -1;
    std::string out;
};

// Runs tavi-store with the given arguments (already quoted for the shell).
Output RunTaviStore(const std::string& args) {
    Output result;
    // The redirection folds stderr into the pipe, so error sentences and JSON lines both end up in
    // Output::out.
    const std::string command = std::string(TAVI_STORE_BINARY) + " " + args + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char chunk[4096];
    // Reads until fread returns 0 at the end of the stream. Closing the pipe earlier could stop
    // the command while it is still writing and change its exit status.
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        result.out.append(chunk, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code itself, so it has to be unpacked before it
    // can be compared with 0, 1 or 2.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Single quotes keep spaces in a path or time within one shell argument. The text itself must not
// contain a single quote, which would end the quoting.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

class TaviStoreCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected outputs in the tests below follow from these two pairs: file 5 on the first
        // day and file 6 on the next.
        store.AddPair({.fileNumber = 5, .start = {2026, 3, 1, 10, 0, 0}, .seconds = 3});
        store.AddPair({.fileNumber = 6, .start = {2026, 3, 2, 8, 30, 0}, .seconds = 3});
    }
    std::string S() const { return Quote(store.Path()); }

    // gtest builds a new fixture for each test, so a store damaged by one test is not seen by
    // another.
    SmallStore store;
};

// A time one minute before the first recording resolves to the start of file 5, and it may be
// written with a space or a T. One minute after the start lies past the three recorded seconds and
// finds nothing, yet that still exits with 0 because it is an answer and not an error.
TEST_F(TaviStoreCliTest, CatalogueCommands) {
    struct Case {
        std::string args;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"info " + S(),
         R"({"days": ["2026-03-01", "2026-03-02"], "filePairs": 2, "channels": [0, 1], )"
         R"("first": "2026-03-01 10:00:00", "last": "2026-03-02 08:30:00"})"
         "\n"},
        {"latest " + S(), "{\"time\": \"2026-03-02 08:30:00\"}\n"},
        {"month " + S() + " 2026-03", "{\"days\": [1, 2]}\n"},
        {"locate " + S() + " '2026-03-01 09:59:00'",
         "{\"ok\": true, \"file\": 5, \"offset\": 160}\n"},
        {"locate " + S() + " 2026-03-01T09:59:00",
         "{\"ok\": true, \"file\": 5, \"offset\": 160}\n"},
        {"locate " + S() + " '2026-03-01 10:01:00'", "{\"ok\": false}\n"},
        {"neighbours " + S() + " --file 5 --at '2026-03-01 10:00:00'",
         "{\"next\": 6, \"prev\": 0}\n"},
        {"playable " + Quote(store.Folder().DataFilePath(5)), "{\"playable\": true}\n"},
    };
    for (const Case& c : cases) {
        const Output o = RunTaviStore(c.args);
        EXPECT_EQ(o.status, 0) << c.args;
        EXPECT_EQ(o.out, c.expected) << c.args;
    }
    // Only the first line is compared. Minutes count from midnight, so 10:00 is minute 600.
    const Output day = RunTaviStore("day " + S() + " 2026-03-01");
    EXPECT_EQ(
        day.out.substr(0, day.out.find('\n')),
        R"({"minute": 600, "time": "10:00", "channel": 0, "mask": 1, "file": 5, "offset": 160})");
}

// The prevkey line is compared with the second next line after the operation name, four characters
// from position 8, has been swapped. The comparison stops before crc32.
TEST_F(TaviStoreCliTest, ReadPrintsEveryDescriptorMember) {
    const Output o = RunTaviStore(
        "read " + S() + " --at '2026-03-01 10:00:00' --ops 'next*2,prevkey,close,nextkey'");
    ASSERT_EQ(o.status, 0) << o.out;
    std::vector<std::string> lines;
    // Collects the text before each newline; text after the last newline would be dropped.
    for (std::size_t at = 0, end; (end = o.out.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(o.out.substr(at, end - at));
    // One line for opening, then one per operation, with next*2 counting as two: 1 + 2 + 3 = 6.
    ASSERT_EQ(lines.size(), 6u) << o.out;
    EXPECT_EQ(lines[0], "{\"open\": true}");
    // The stored value 1772359200 is 2026-03-01 10:00:00 counted as UTC seconds. For crc32 and
    // position only the presence of the member is checked.
    for (const char* member :
         {"\"op\": \"next\", \"ok\": true, \"kind\": \"video\", \"channel\": 0",
          "\"time\": \"2026-03-01 10:00:00.000\"", "\"stored\": 1772359200", "\"width\": 352",
          "\"caption\": \"CAM1\"", "\"side\": {\"gpsValid\": 1", "\"crc32\": ", "\"fileNumber\": 5",
          "\"entryIndex\": 1", "\"position\": "})
        EXPECT_NE(lines[1].find(member), std::string::npos) << member << " in " << lines[1];
    // Right after a key frame, the previous key frame is that same one.
    EXPECT_EQ(lines[3].substr(0, lines[3].find("\"crc32\"")),
              lines[2].substr(0, lines[2].find("\"crc32\"")).replace(8, 4, "prevkey"));
    EXPECT_EQ(lines[4], "{\"op\": \"close\", \"ok\": true}");
    // Closing does not end the session: a nextkey after it must still deliver a frame.
    EXPECT_NE(lines[5].find("\"op\": \"nextkey\", \"ok\": true"), std::string::npos) << lines[5];
}

TEST_F(TaviStoreCliTest, ErrorsAreOneSentenceAndANonZeroExit) {
    // Exit status 2 for a mistake in the command line, 1 when the store cannot be read.
    struct Case {
        std::string args;
        std::string message;
        int status;
        // The removal lasts for the rest of the test, so a case that sets this has to come after
        // those that need a readable store.
        bool removeMarker = false;
    };
    const std::vector<Case> cases = {
        {"latest /no/such/folder", "/no/such/folder is not a folder.", 1},
        {"locate " + S() + " tomorrow",
         "\"tomorrow\" is not a time of the form YYYY-MM-DD HH:MM:SS", 2},
        {"locate " + S() + " '2026-03-01 09:0'",
         "\"2026-03-01 09:0\" is not a time of the form YYYY-MM-DD HH:MM:SS", 2},
        {"locate " + S() + " 2026-03-01", "\"2026-03-01\" is not a time", 2},
        {"month " + S() + " 2026-03-01", "is not a month of the form YYYY-MM", 2},
        {"frobnicate " + S(), "Unknown command \"frobnicate\"", 2},
        {"read " + S() + " --at '2026-03-01 10:00:00' --ops jump", "Unknown operation \"jump\"", 2},
        {"latest " + S(), "is not a recording store (it has no bktmgr.udf).", 1, true},
    };
    for (const Case& c : cases) {
        if (c.removeMarker) std::filesystem::remove(store.Folder().MarkerPath());
        const Output o = RunTaviStore(c.args);
        EXPECT_EQ(o.status, c.status) << c.args;
        EXPECT_NE(o.out.find("tavi-store: "), std::string::npos) << o.out;
        EXPECT_NE(o.out.find(c.message), std::string::npos) << o.out;
    }
}

}  // namespace
}  // namespace tavi::test
