/*
 * Checks the paths StoreFolder builds for pairs, marker and day maps, then what Create leaves on
 * disk with and without a marker, and that it throws when a folder cannot be made.
 */
#include "tools/storewriter/store_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tools/store_bytes.h"
#include "tests/tools/temp_folder.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;

TEST(StoreFolder, NamesFilesWithAtLeastEightDigits) {
    const StoreFolder store("/media/card");
    // Eight digits is a minimum width: small numbers are padded with zeros, larger ones grow, up
    // to the ten digits of the largest 32-bit number.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {1, "/media/card/00000001"},
        {12345678, "/media/card/12345678"},
        {100000000, "/media/card/100000000"},
        {0xFFFFFFFF, "/media/card/4294967295"},
    };
    for (const auto& [number, stem] : cases) {
        EXPECT_EQ(store.DataFilePath(number), std::string(stem) + ".bkt");
        EXPECT_EQ(store.IndexFilePath(number), std::string(stem) + ".idx");
    }
    EXPECT_EQ(store.MarkerPath(), "/media/card/bktmgr.udf");
    EXPECT_EQ(store.DayMapPath(2026, 3, 1), "/media/card/rdb/20260301");
    EXPECT_EQ(store.DayFolderEntry("notaday"), "/media/card/rdb/notaday");
}

TEST(StoreFolder, CreatesFolderMarkerAndDayFolder) {
    test::TempFolder dir;
    // Neither a nor b exists yet, so Create has to make the parent folders as well.
    const StoreFolder store(dir / "a/b/store");
    store.Create(true, "made for a test\n");
    EXPECT_TRUE(fs::is_directory(store.DayFolder()));
    const auto marker = test::ReadFileBytes(store.MarkerPath());
    EXPECT_EQ(std::string(marker.begin(), marker.end()), "made for a test\n");

    const StoreFolder unmarked(dir / "unmarked");
    unmarked.Create(false);
    EXPECT_TRUE(fs::is_directory(unmarked.DayFolder()));
    EXPECT_FALSE(fs::exists(unmarked.MarkerPath()));
}

TEST(StoreFolder, ReportsAFolderItCannotCreate) {
    test::TempFolder dir;
    {
        // An empty regular file stands where a parent folder is needed, so no directory can be
        // created beneath it.
        std::FILE* blocker = std::fopen((dir / "file").c_str(), "w");
        ASSERT_NE(blocker, nullptr);
        std::fclose(blocker);
    }
    EXPECT_THROW(StoreFolder(dir / "file/store").Create(), std::runtime_error);
}

}  // namespace
}  // namespace tavi
