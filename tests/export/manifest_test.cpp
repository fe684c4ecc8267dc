// SHA256SUMS that sha256sum accepts, read back as written, and the JSON manifest.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "export/manifest.h"
#include "tests/tools/store_bytes.h"
#include "tests/tools/temp_folder.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;

// The entry is computed from the bytes passed in, not read back from disk, so later checks compare
// the disk with an independent value. The temporary stream closes at the end of its statement, so
// the file is complete on return, and an existing file is replaced.
ManifestEntry WriteFile(const test::TempFolder& folder, const std::string& path,
                        const std::string& bytes) {
    fs::create_directories(fs::path(folder / path).parent_path());
    std::ofstream(folder / path, std::ios::binary | std::ios::trunc) << bytes;
    return {path, bytes.size(), Sha256::Of(bytes)};
}

// std::system returns a wait status, not the exit code, so the code has to be unpacked. A shell
// ended by a signal gives -1, which no real exit code (0 to 255) can equal.
int ShellStatus(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const std::string& path) {
    const auto bytes = test::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(Manifest, Sha256sumChecksTheEvidenceAndFindsAChangedFile) {
    test::TempFolder folder;
    Manifest m;
    m.kind = "backup";
    m.program = "tavi-backup";
    m.sourceFolder = "/media/card";
    m.days = {"2026-03-01"};
    // The names cover a plain file, a subfolder and a name with spaces and a backslash; sha256sum
    // escapes a backslash in its lists, so writer and parser must both follow that form.
    m.written = {WriteFile(folder, "bktmgr.udf", "marker"),
                 WriteFile(folder, "rdb/20260301", "day map"),
                 WriteFile(folder, "odd name\\with backslash", "x"),
                 WriteFile(folder, "00000001.bkt", "data")};
    std::string error;
    ASSERT_TRUE(WriteEvidenceFiles(folder.Path(), m, error)) << error;

    // The listed paths are relative to the folder, hence the cd. It happens in the child shell, so
    // the working directory of the test stays as it was.
    const std::string check =
        "cd '" + folder.Path() + "' && sha256sum --quiet -c SHA256SUMS >/dev/null 2>&1";
    EXPECT_EQ(ShellStatus(check), 0);

    std::vector<ManifestEntry> listed;
    ASSERT_TRUE(ParseSha256Sums(ReadText(folder / kSha256SumsFileName), listed, error)) << error;
    ASSERT_EQ(listed.size(), m.written.size() + 1);  // the manifest is covered too
    // Index i may be used for both lists because the sums keep the order of m.written and the
    // manifest's own line comes last.
    for (std::size_t i = 0; i < m.written.size(); ++i) {
        EXPECT_EQ(listed[i].path, m.written[i].path);
        EXPECT_EQ(listed[i].sha256, m.written[i].sha256);
    }
    EXPECT_EQ(listed.back().path, kManifestFileName);

    // The new content has the same length as "data", so only the hash can reveal the change.
    WriteFile(folder, "00000001.bkt", "dat4");
    EXPECT_NE(ShellStatus(check), 0);
}

TEST(Manifest, MalformedSumLinesAreNamed) {
    const std::string good = std::string(64, 'a') + "  name\n";
    std::vector<ManifestEntry> files;
    std::string error;
    for (const std::string& bad :
         {std::string(63, 'a') + "  name\n", std::string(64, 'g') + "  name\n",
          std::string(64, 'a') + "\tname\n", std::string(64, 'a') + "  \n"}) {
        EXPECT_FALSE(ParseSha256Sums(good + bad, files, error)) << bad;
        EXPECT_EQ(error, "line 2 is not a SHA-256 line");
    }
    // Upper-case digits and the " *" marker of binary mode are accepted as well. The vector has
    // already been through four failed calls, each with a good first line, so a count of 2 also
    // shows that nothing from them remains.
    ASSERT_TRUE(ParseSha256Sums(good + std::string(64, 'B') + " *binary\n", files, error)) << error;
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].path, "binary");
}

TEST(Manifest, JsonStringsEscapeWhatJsonCannotHold) {
    // The literals with \x9f are split before the "e" because a hex escape takes in every hex
    // digit that follows, and "e" is one.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\nnext\ttab", "\"line\\nnext\\u0009tab\""},
        {"Stra\xc3\x9f"
         "e",
         "\"Stra\xc3\x9f"
         "e\""},                          // UTF-8 passes through
        {"card\xff", "\"card\\u00ff\""},  // a byte that is not UTF-8
        {"cut\xc3", "\"cut\\u00c3\""},    // a sequence cut short
    };
    for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json);
}

TEST(Manifest, JsonCarriesWhatWasAskedAndEveryFile) {
    Manifest m;
    m.kind = "export";
    m.program = "tavi-export";
    m.sourceFolder = "/media/card";
    m.rangeFrom = "2026-03-01 09:00:00";
    m.rangeTo = "2026-03-01 09:05:00";
    m.channels = {1, 3};
    m.audioTrack = 0;
    m.container = "mp4";
    m.warnings = {"a corrupt record at 09:01:02 was skipped"};
    // The value is JSON text already, with its own quotes, and must appear in the output
    // unchanged.
    m.extraJson = {{"startWidenedTo", "\"2026-03-01 08:59:58\""}};
    // These files do not exist, and the sizes 10 and 20 do not fit the one-byte texts that are
    // hashed: the JSON must repeat what the entries say without looking at a disk.
    m.written = {{"ch1.mp4", 10, Sha256::Of(std::string("a"))}};
    m.read = {{"00000001.bkt", 20, Sha256::Of(std::string("b"))}};
    const std::string json = ManifestJson(m);
    // Looking for fragments leaves the order of the keys and any further fields open; a failure
    // prints the whole JSON.
    for (const std::string& part :
         {std::string("\"kind\": \"export\""),
          std::string("\"version\": \"") + Manifest::ProgramVersion() + "\"",
          std::string("\"from\": \"2026-03-01 09:00:00\""), std::string("\"channels\": [1, 3]"),
          std::string("\"audioTrack\": 0"),
          std::string("\"startWidenedTo\": \"2026-03-01 08:59:58\""),
          "{\"path\": \"ch1.mp4\", \"size\": 10, \"sha256\": \"" +
              ToHex(Sha256::Of(std::string("a"))) + "\"}",
          "{\"path\": \"00000001.bkt\", \"size\": 20, \"sha256\": \"" +
              ToHex(Sha256::Of(std::string("b"))) + "\"}"})
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;

    // Whatever reads it must accept it as JSON.
    if (ShellStatus("command -v python3 >/dev/null") != 0)
        GTEST_SKIP() << "python3 checks the JSON";
    // GTEST_SKIP returns from the test, so this point is reached only where python3 exists, while
    // the fragment checks above have run in either case.
    test::TempFolder folder;
    std::ofstream(folder / "m.json") << json;
    EXPECT_EQ(ShellStatus("python3 -m json.tool '" + (folder / "m.json") + "' >/dev/null"), 0);
}

}  // namespace
}  // namespace tavi
