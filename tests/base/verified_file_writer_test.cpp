// Evidence files: whole and verified under their final name, or not there at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/verified_file_writer.h"
#include "base/write_failure_seam.h"
#include "tests/tools/store_bytes.h"
#include "tests/tools/temp_folder.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;

// The i / 7 term matters: i * 131 alone repeats every 256 bytes, so two swapped 64 KiB blocks
// would look alike. With it, byte 65536 is 146 where byte 0 is 0.
std::vector<std::uint8_t> Pattern(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = std::uint8_t((i * 131 + i / 7) & 0xFF);
    return bytes;
}

void WriteText(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the caller goes on.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string ReadText(const std::string& path) {
    const auto bytes = test::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Writes `bytes` in blocks of `block` through a new VerifiedFileWriter; returns whether all
// of it, Commit included, succeeded.
bool WriteInBlocks(VerifiedFileWriter& file, const std::vector<std::uint8_t>& bytes,
                   std::size_t block) {
    // Stops at the first step that fails, so the writer's error is still the one from that step
    // when the caller looks at it.
    if (!file.Open()) return false;
    // The last block may be shorter: 5,000,000 bytes in blocks of 3 MiB are one of 3,145,728 and
    // one of 1,854,272.
    for (std::size_t at = 0; at < bytes.size(); at += block)
        if (!file.Write(bytes.data() + at, std::min(block, bytes.size() - at))) return false;
    return file.Commit();
}

TEST(VerifiedFileWriter, CommitLeavesExactlyTheBytesUnderTheTargetName) {
    test::TempFolder folder;
    // Small blocks go through the buffer, a block larger than it straight to the file.
    for (const std::size_t block : {std::size_t(1000), std::size_t(3) << 20}) {
        SCOPED_TRACE(block);
        const auto bytes = Pattern(5'000'000);
        VerifiedFileWriter file(folder / "clip.bin");
        ASSERT_TRUE(WriteInBlocks(file, bytes, block)) << file.Error();
        EXPECT_EQ(test::ReadFileBytes(folder / "clip.bin"), bytes);
        EXPECT_EQ(file.Digest(), Sha256::Of(bytes.data(), bytes.size()));
        EXPECT_EQ(file.Size(), bytes.size());
        // The folder holds the target alone, so the temporary file has gone too.
        EXPECT_EQ(test::FileNamesIn(folder.Path()), std::vector<std::string>{"clip.bin"});
    }
}

TEST(VerifiedFileWriter, AWriteThatFailsLeavesNoFileAndKeepsTheOldOne) {
    struct Case {
        const char* name;
        bool targetExists;
        // Bytes the seam lets through before it refuses.
        std::uint64_t failAfter;
    };
    // The test writes 3,000,000 bytes in blocks of 65,536. A limit of 1,500,000 falls inside the
    // 23rd block, and 2,999,999 refuses just the last byte.
    const Case cases[] = {
        {"new file, fails at once", false, 0},
        {"new file, fails inside the buffer flush", false, 1'500'000},
        {"good file kept, fails late", true, 2'999'999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the listings below exact.
        test::TempFolder folder;
        const std::string target = folder / "backup.bkt";
        if (c.targetExists) WriteText(target, "good old file");
        // Declared before the writer, which is given its address, so that it is destroyed after
        // it.
        WriteFailureSeam seam(c.failAfter);
        VerifiedFileWriter file(target);
        // Set before WriteInBlocks opens the file, so the limit counts from the first byte.
        file.SetWriteFailureSeam(&seam);
        // Writes may be buffered, so the refusal can surface in a later Write or not until Commit;
        // the helper reports either as false.
        EXPECT_FALSE(WriteInBlocks(file, Pattern(3'000'000), 64 * 1024));
        // The seam was given no error of its own here, so this is the text of its default, a full
        // disk.
        EXPECT_NE(file.Error().find("No space left on device"), std::string::npos) << file.Error();
        EXPECT_TRUE(file.OutOfSpace());
        EXPECT_NE(file.Error().find(target), std::string::npos) << file.Error();
        if (c.targetExists) {
            EXPECT_EQ(ReadText(target), "good old file");
            // The writer is still in scope, so the temporary file must go when the write fails and
            // not wait for the destructor.
            EXPECT_EQ(test::FileNamesIn(folder.Path()), std::vector<std::string>{"backup.bkt"});
        } else {
            EXPECT_TRUE(test::FileNamesIn(folder.Path()).empty());
        }
    }
}

TEST(VerifiedFileWriter, KeepRefusesToReplaceAndReplaceReplaces) {
    test::TempFolder folder;
    const std::string target = folder / "SHA256SUMS";
    WriteText(target, "first");
    std::string error;
    // The length 6 leaves out the terminating zero of the literal.
    EXPECT_FALSE(VerifiedFileWriter::WriteWhole(target, "second", 6, error,
                                                VerifiedFileWriter::Existing::Keep));
    EXPECT_NE(error.find("will not replace"), std::string::npos) << error;
    EXPECT_EQ(ReadText(target), "first");
    // A refusal must clean up after itself as well: no temporary file stays beside the kept one.
    EXPECT_EQ(test::FileNamesIn(folder.Path()), std::vector<std::string>{"SHA256SUMS"});

    // The same call with the other mode, while the target still holds "first", shows that the mode
    // alone decides.
    EXPECT_TRUE(VerifiedFileWriter::WriteWhole(target, "second", 6, error,
                                               VerifiedFileWriter::Existing::Replace))
        << error;
    EXPECT_EQ(ReadText(target), "second");
}

TEST(VerifiedFileWriter, BytesOtherThanExpectedAreNotCommitted) {
    test::TempFolder folder;
    const std::string target = folder / "00000001.bkt";
    WriteText(target, "verified copy");
    // The digest of other bytes than those written below, as when a copy does not match its
    // source.
    const Sha256Digest expected = Sha256::Of(std::string("what the source holds"));
    VerifiedFileWriter file(target);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("something else", 14));
    // Every write succeeded, so only the comparison with the expected digest can refuse. It has to
    // happen before the rename, or the verified copy would already be lost.
    EXPECT_FALSE(file.Commit(&expected));
    EXPECT_NE(file.Error().find("not the bytes expected"), std::string::npos) << file.Error();
    EXPECT_EQ(ReadText(target), "verified copy");
    EXPECT_EQ(test::FileNamesIn(folder.Path()), std::vector<std::string>{"00000001.bkt"});
}

TEST(VerifiedFileWriter, AbandonedFilesLeaveNothingBehind) {
    test::TempFolder folder;
    {
        // The inner block ends the writer's life without a Commit, so the destructor has to do the
        // cleaning up.
        VerifiedFileWriter file(folder / "clip.mp4");
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("partial", 7));
        // The test is on the bare file name, so the folder part is cut off first.
        EXPECT_TRUE(VerifiedFileWriter::IsTemporaryName(
            fs::path(file.TemporaryPath()).filename().string()));
        // The one file is the temporary one. It lies in the target's own folder, which lets a
        // rename put it in place without crossing to another file system.
        EXPECT_EQ(test::FileNamesIn(folder.Path()).size(), 1u);
    }
    EXPECT_TRUE(test::FileNamesIn(folder.Path()).empty());
}

TEST(VerifiedFileWriter, AMissingFolderIsNamed) {
    test::TempFolder folder;
    VerifiedFileWriter file(folder / "gone/clip.mp4");
    EXPECT_FALSE(file.Open());
    EXPECT_NE(file.Error().find("does not exist"), std::string::npos) << file.Error();
    // After a failed Open the writer must still answer: both calls report failure though there is
    // no file behind them.
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_FALSE(file.Commit());
}

// Writers that take a FILE* (the JPEG library) write through Stream(): a refused write
// fails that very call, with the system's reason, and leaves nothing; a whole stream is
// verified by Finish, may be checked further, and only Commit puts it in place.
TEST(VerifiedFileWriter, AStreamFailsAtTheRefusedWriteAndCommitsOnlyWhatWasVerified) {
    struct Case {
        const char* name;
        std::uint64_t failAfter;  // bytes the seam lets through
        int error;
        bool targetExists;
    };
    const auto bytes = Pattern(200'000);
    // With chunks of 4096 bytes, a limit of 70,000 passes 17 chunks (69,632 bytes) and refuses the
    // 18th after 368 more. The limits 199,999 and 200,000 lie on either side of the full length.
    for (const Case c :
         {Case{"refused at once", 0, EACCES, false}, Case{"refused mid-file", 70'000, ENOSPC, true},
          Case{"refused at the last byte", 199'999, EIO, true},
          Case{"written whole", 200'000, ENOSPC, true}}) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const std::string target = folder / "picture.jpg";
        if (c.targetExists) WriteText(target, "good old picture");
        // The error is chosen per case, so the check of ErrorNumber shows that the system's reason
        // is passed on and not assumed to be a full disk.
        WriteFailureSeam seam(c.failAfter, c.error);
        VerifiedFileWriter file(target);
        file.SetWriteFailureSeam(&seam);
        ASSERT_TRUE(file.Open());
        std::FILE* stream = file.Stream();
        ASSERT_NE(stream, nullptr);
        // The stream passes its writes on at once, so a refusal fails the call.
        std::size_t put = 0;
        while (put < bytes.size()) {
            const std::size_t n = std::min<std::size_t>(4096, bytes.size() - put);
            // Either call may report the refusal: fwrite by a short count, fflush if bytes were
            // still held back.
            if (std::fwrite(bytes.data() + put, 1, n, stream) != n || std::fflush(stream) != 0)
                break;
            // Reached only when the whole chunk got through, so put counts accepted chunks.
            put += n;
        }
        if (c.failAfter < bytes.size()) {
            // Less or equal, since the refused chunk is not counted though part of it may have
            // passed: 69,632 against a limit of 70,000.
            EXPECT_LE(put, c.failAfter);
            // Asked before Finish, so the failure must have been recorded by the refused write
            // itself.
            EXPECT_EQ(file.FailedStep(), VerifiedFileWriter::Step::Write);
            EXPECT_EQ(file.ErrorNumber(), c.error);
            // A library that ignores the result of its writes still cannot put a cut file in
            // place, because both later steps refuse.
            EXPECT_FALSE(file.Finish());
            EXPECT_FALSE(file.Commit());
            EXPECT_EQ(test::FileNamesIn(folder.Path()),
                      c.targetExists ? std::vector<std::string>{"picture.jpg"}
                                     : std::vector<std::string>{});
            if (c.targetExists) {
                EXPECT_EQ(ReadText(target), "good old picture");
            }
            continue;
        }
        // Only the case written whole comes this far. It starts with an old file, which the next
        // check relies on.
        ASSERT_EQ(put, bytes.size());
        ASSERT_TRUE(file.Finish()) << file.Error();
        // Finished, not yet in place: the old file stands and the new bytes wait beside it.
        EXPECT_EQ(ReadText(target), "good old picture");
        // Read through the temporary path while the writer is still open to a Commit; this is the
        // point where a caller can check the bytes further.
        const auto waiting = test::ReadFileBytes(file.TemporaryPath());
        EXPECT_EQ(waiting, bytes);
        ASSERT_TRUE(file.Commit()) << file.Error();
        EXPECT_EQ(test::ReadFileBytes(target), bytes);
        EXPECT_EQ(test::FileNamesIn(folder.Path()), std::vector<std::string>{"picture.jpg"});
    }
}

// Each failure names its step and the system's reason, for writers that word their own
// messages.
TEST(VerifiedFileWriter, FailuresNameTheirStep) {
    test::TempFolder folder;
    VerifiedFileWriter missing(folder / "gone/clip.mp4");
    EXPECT_FALSE(missing.Open());
    EXPECT_EQ(missing.FailedStep(), VerifiedFileWriter::Step::Create);
    // The folder is missing, not the file: creating in it is what fails.
    EXPECT_EQ(missing.ErrorNumber(), ENOENT);

    WriteText(folder / "taken", "first");
    VerifiedFileWriter keep(folder / "taken", VerifiedFileWriter::Existing::Keep);
    // Opening succeeds though the target exists. Keep is enforced when the file is put in place,
    // so the refusal belongs to the Rename step.
    ASSERT_TRUE(keep.Open());
    ASSERT_TRUE(keep.Write("second", 6));
    EXPECT_FALSE(keep.Commit());
    EXPECT_EQ(keep.FailedStep(), VerifiedFileWriter::Step::Rename);

    const Sha256Digest expected = Sha256::Of(std::string("other"));
    VerifiedFileWriter differs(folder / "differs");
    ASSERT_TRUE(differs.Open());
    ASSERT_TRUE(differs.Write("bytes", 5));
    EXPECT_FALSE(differs.Finish(&expected));
    EXPECT_EQ(differs.FailedStep(), VerifiedFileWriter::Step::Verify);
    // No system call failed, the bytes just differ, so there is no error number to report.
    EXPECT_EQ(differs.ErrorNumber(), 0);
    // All three writers are still alive here: failed steps removed their temporary files without
    // help from a destructor.
    EXPECT_EQ(test::FileNamesIn(folder.Path()), std::vector<std::string>{"taken"});
}

TEST(VerifiedFileWriter, LeftoversOfAKilledRunAreRecognisedAndRemoved) {
    test::TempFolder folder;
    // Both accepted names have a leading dot and eight characters after ".partial-"; each refused
    // name lacks at least one of these.
    const std::vector<std::pair<std::string, bool>> names = {
        {".00000001.bkt.partial-ab12cd34", true},
        {".manifest.json.partial-00000000", true},
        {"00000001.bkt", false},
        {".hidden", false},
        {"x.partial-ab12cd34", false},  // not hidden: not one of ours
        {".y.partial-short", false},
    };
    for (const auto& [name, temporary] : names) {
        EXPECT_EQ(VerifiedFileWriter::IsTemporaryName(name), temporary) << name;
        WriteText(folder / name, "x");
    }
    // The return value counts the files removed, the two marked true above.
    EXPECT_EQ(VerifiedFileWriter::RemoveLeftovers(folder.Path()), 2);
    // The comparison depends on order: the names are expected sorted by byte, '.' before '0'
    // before 'x'.
    EXPECT_EQ(test::FileNamesIn(folder.Path()),
              (std::vector<std::string>{".hidden", ".y.partial-short", "00000001.bkt",
                                        "x.partial-ab12cd34"}));
}

}  // namespace
}  // namespace tavi
