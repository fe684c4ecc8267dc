// The store's layout, asked in one place: names, "is this a store", day and pair
// queries, on names around the edges and on small stores written by the store writer.

#include "store/store_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "store/basket_manager.h"
#include "tests/store/small_store.h"

namespace tavi::test {
namespace {

namespace fs = std::filesystem;

TEST(StoreLayout, NamesOfPairsAndDays) {
    EXPECT_EQ(DataFileName(1), "00000001.bkt");
    EXPECT_EQ(IndexFileName(1), "00000001.idx");
    EXPECT_EQ(DataFileName(4294967295u), "4294967295.bkt");
    EXPECT_EQ(DayMapName({2026, 3, 1}), "20260301");
    EXPECT_EQ(DayMapRelativePath("20260301"), "rdb/20260301");
    EXPECT_EQ(DayMapNameOf(*ParseDisplayTime("2026-12-31 23:59:59")), "20261231");
    EXPECT_EQ(DayMapNameOf(-1), "");
    EXPECT_EQ(IndexPathFor("/cards/old.bkt/00000005.bkt"), "/cards/old.idx/00000005.idx");
    EXPECT_EQ(NotAStoreText("/media/x"),
              "/media/x is not a recording store (it has no bktmgr.udf).");
}

TEST(StoreLayout, WhichNamesArePairFiles) {
    struct Case {
        const char* name;
        bool pairFile;                        // IsPairFileName
        std::optional<std::uint32_t> data;    // PairNumberOf(name, false)
        std::optional<std::uint32_t> either;  // PairNumberOf(name, true)
    };
    const Case cases[] = {
        {"00000001.bkt", true, 1, 1},
        {"00000001.idx", true, std::nullopt, 1},
        {"4294967295.bkt", true, 4294967295u, 4294967295u},
        {"4294967296.bkt", true, std::nullopt, std::nullopt},   // beyond 32 bits
        {"00000000.bkt", true, std::nullopt, std::nullopt},     // no pair 0
        {"0000000001.bkt", true, 1, 1},                         // ten digits
        {"00000000001.bkt", true, std::nullopt, std::nullopt},  // eleven: the reader never opens it
        {"0000001.bkt", false, std::nullopt, std::nullopt},     // seven digits
        {"0000000a.bkt", false, std::nullopt, std::nullopt},
        {"00000001.BKT", false, std::nullopt, std::nullopt},
        {"00000001.bkt.idx", false, std::nullopt, std::nullopt},
        {"00000001.txt", false, std::nullopt, std::nullopt},
        {"00000001", false, std::nullopt, std::nullopt},
        {"", false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPairFileName(c.name), c.pairFile) << c.name;
        EXPECT_EQ(PairNumberOf(c.name, false), c.data) << c.name;
        EXPECT_EQ(PairNumberOf(c.name, true), c.either) << c.name;
    }
}

TEST(StoreLayout, WhichNamesAreDays) {
    struct Case {
        const char* name;
        bool day;
    };
    for (const Case c : {Case{"20260301", true}, Case{"20240229", true}, Case{"20250229", false},
                         Case{"20261301", false}, Case{"20260300", false}, Case{"2026031", false},
                         Case{"202603011", false}, Case{"2026-03-", false},
                         Case{"19691231", false},  // before the first stored second
                         Case{"19700101", true}, Case{"21060207", true},
                         Case{"21060208", false}}) {  // after the last one
        const auto day = DayOfDayMapName(c.name);
        EXPECT_EQ(day.has_value(), c.day) << c.name;
        if (day) {
            EXPECT_EQ(DayMapName(*day), c.name);
        }
    }
}

// A folder is a store when its marker is a file; the reader and every program ask the
// same question and get the same answer.
TEST(StoreLayout, AStoreIsAFolderWithTheMarkerFile) {
    TempFolder folder;
    CBasketManager reader;
    ASSERT_TRUE(reader.SetRoot(folder.Path()));
    EXPECT_FALSE(IsStoreFolder(folder.Path()));
    EXPECT_FALSE(reader.HasManagerFile());

    fs::create_directory(folder / "bktmgr.udf");  // a folder of that name is no marker
    EXPECT_FALSE(IsStoreFolder(folder.Path()));
    EXPECT_FALSE(reader.HasManagerFile());

    fs::remove(folder / "bktmgr.udf");
    std::ofstream(folder / "elsewhere") << "marker";
    fs::create_symlink(folder / "elsewhere", folder / "bktmgr.udf");
    EXPECT_TRUE(IsStoreFolder(folder.Path()));
    EXPECT_TRUE(reader.HasManagerFile());

    EXPECT_FALSE(IsStoreFolder(""));
}

TEST(StoreLayout, PairsOfAFolderAndOfADayMap) {
    SmallStore store;
    store.DayMap(2026, 3, 1).SetSlot(0, 600, 7, 0);
    store.DayMap(2026, 3, 1).SetSlot(2, 601, 9, 0);
    store.DayMap(2026, 3, 1).SetSlot(8, 1439, 4294967295u, 0);  // the last slot
    store.WriteDayMaps();
    const std::string map = store.Path() + "/" + DayMapRelativePath("20260301");
    EXPECT_EQ(PairsNamedByDayMap(map), (std::set<std::uint32_t>{7, 9, 4294967295u}));
    // Cut short inside the slots: the slots it holds.
    fs::resize_file(map, kDayMaskBytes + 601 * kDaySlotSize);
    EXPECT_EQ(PairsNamedByDayMap(map), (std::set<std::uint32_t>{7}));
    fs::resize_file(map, kDayMaskBytes);
    EXPECT_EQ(PairsNamedByDayMap(map), (std::set<std::uint32_t>{}));
    EXPECT_EQ(PairsNamedByDayMap(store.Path() + "/rdb/20260302"), (std::set<std::uint32_t>{}));

    for (const char* name :
         {"00000003.bkt", "00000003.idx", "00000005.idx", "0000006.bkt", "notes.txt"})
        std::ofstream(store.Path() + "/" + name) << "x";
    EXPECT_EQ(PairNumbersIn(store.Path(), false), (std::set<std::uint32_t>{3}));
    EXPECT_EQ(PairNumbersIn(store.Path(), true), (std::set<std::uint32_t>{3, 5}));
}

}  // namespace
}  // namespace tavi::test
