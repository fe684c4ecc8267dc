// The system seams of base/: what an open reports, the identity of an open file against
// the one its name leads to, and the nodes and free room of folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/file_handle.h"
#include "base/file_identity.h"
#include "base/file_system.h"
#include "tests/tools/temp_folder.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(FileHandleTest, OpenSaysWhyItRefuses) {
    test::TempFolder folder;
    WriteFile(folder / "file", "abc");
    fs::create_directory(folder / "folder");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        bool opens;
        int error;  // when it does not open: the system's error, or 0 for "not a file"
    };
    const Case cases[] = {
        {"file", true, 0},
        {"missing", false, ENOENT},
        {"folder", false, 0},
        {"fifo", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileHandle file;
        int error = -1;
        EXPECT_EQ(file.Open(folder / c.name, &error), c.opens);
        EXPECT_EQ(file.IsOpen(), c.opens);
        if (!c.opens) {
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST(FileHandleTest, ReadsAtOffsetsAndStopsAtTheEnd) {
    test::TempFolder folder;
    WriteFile(folder / "file", "0123456789");
    FileHandle file;
    ASSERT_TRUE(file.Open(folder / "file"));
    char bytes[8] = {};
    int error = -1;
    EXPECT_EQ(file.ReadAt(6, bytes, sizeof bytes, &error), 4u);
    EXPECT_EQ(std::string(bytes, 4), "6789");
    EXPECT_EQ(error, 0);
    EXPECT_EQ(file.Length(), 10);
}

// The open file stays the file that was opened; the name leads to another file once it
// is replaced, and the identity of a file rewritten in place changes with its size.
TEST(FileHandleTest, IdentityIsTheOpenFiles) {
    test::TempFolder folder;
    const std::string path = folder / "file";
    WriteFile(path, "first");
    FileHandle file;
    ASSERT_TRUE(file.Open(path));
    const auto opened = file.Identity();
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened, RegularFileIdentity(path));
    EXPECT_EQ(opened->size, 5);

    WriteFile(folder / "other", "second file");
    fs::rename(folder / "other", path);
    // Still the file that was opened (its change time moves: it lost its name).
    const auto kept = file.Identity();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->device, opened->device);
    EXPECT_EQ(kept->inode, opened->inode);
    EXPECT_EQ(kept->size, 5);
    const auto named = RegularFileIdentity(path);
    ASSERT_TRUE(named.has_value());
    EXPECT_NE(named, opened);
    EXPECT_EQ(named->size, 11);

    FileHandle rewritten;
    ASSERT_TRUE(rewritten.Open(path));
    const auto before = rewritten.Identity();
    WriteFile(path, "longer than before");
    const auto after = rewritten.Identity();
    ASSERT_TRUE(after.has_value());
    EXPECT_NE(after, before);
    EXPECT_EQ(after->size, 18);
}

TEST(FileSystemTest, NodesFollowLinksAndTellFoldersApart) {
    test::TempFolder folder;
    fs::create_directory(folder / "a");
    fs::create_directory(folder / "b");
    fs::create_directory_symlink(folder / "a", folder / "link");
    const auto a = NodeOf(folder / "a");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(NodeOf(folder / "link"), a);
    EXPECT_EQ(NodeOf(folder / "a/../a"), a);
    EXPECT_NE(NodeOf(folder / "b"), a);
    EXPECT_FALSE(NodeOf(folder / "missing").has_value());
}

TEST(FileSystemTest, FreeRoomIsThatOfAnExistingPath) {
    test::TempFolder folder;
    EXPECT_TRUE(FreeBytesOf(folder.Path()).has_value());
    EXPECT_FALSE(FreeBytesOf(folder / "missing/deeper").has_value());
}

}  // namespace
}  // namespace tavi
