// SHA-256 of bytes, streams and files against the published test vectors.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/sha256.h"
#include "tests/tools/temp_folder.h"

namespace tavi {
namespace {

// A std::string lets the table build the million-byte message instead of spelling it out.
struct Vector {
    std::string message;
    const char* hex;
};

// The second test picks entries 1 and 2 by index, so new vectors belong at the end. The 56-byte
// message is too long for its padding to fit in the same 64-byte block.
const Vector kVectors[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256, BytesStreamsAndFilesGiveThePublishedDigests) {
    test::TempFolder folder;
    for (const Vector& v : kVectors) {
        // Cut to 20 characters so that a failure does not print the million letters.
        SCOPED_TRACE(v.message.substr(0, 20));
        EXPECT_EQ(ToHex(Sha256::Of(v.message)), v.hex);

        std::istringstream stream(v.message);
        // Starts false, so the stream overload has to set it.
        bool ok = false;
        EXPECT_EQ(ToHex(Sha256::Of(stream, &ok)), v.hex);
        EXPECT_TRUE(ok);

        const std::string path = folder / "message";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << v.message;
        const FileDigest file = Sha256::OfFile(path);
        ASSERT_TRUE(file.ok) << file.error;
        EXPECT_EQ(ToHex(file.digest), v.hex);
        // The size is checked as well, since a digest alone does not show what length was
        // reported.
        EXPECT_EQ(file.size, v.message.size());
    }
}

TEST(Sha256, PiecesHashLikeTheWholeAndFinalStartsAfresh) {
    const std::string whole = kVectors[2].message;
    Sha256 hash;
    // The 56 bytes go in as eight pieces of 7.
    for (std::size_t i = 0; i < whole.size(); i += 7)
        hash.Update(whole.data() + i, std::min<std::size_t>(7, whole.size() - i));
    EXPECT_EQ(ToHex(hash.Final()), kVectors[2].hex);
    // No reset comes between: Final itself must leave the object ready for a new message.
    hash.Update("abc", 3);
    EXPECT_EQ(ToHex(hash.Final()), kVectors[1].hex);
}

TEST(Sha256, FilesThatCannotBeHashedSaySo) {
    test::TempFolder folder;
    const FileDigest missing = Sha256::OfFile(folder / "absent");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("absent"), std::string::npos) << missing.error;

    // The path exists, so this must be refused for its kind and not as missing.
    const FileDigest dir = Sha256::OfFile(folder.Path());
    EXPECT_FALSE(dir.ok);
    EXPECT_NE(dir.error.find("not a regular file"), std::string::npos) << dir.error;
}

}  // namespace
}  // namespace tavi
