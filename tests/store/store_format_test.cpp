/*
 * Feeds hand-built byte blocks to the decoders and checks the fields that come out, which pins the
 * byte offsets, byte order and signedness of the stored format.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "store/store_format.h"

namespace tavi {
namespace {

TEST(StoreFormatTest, SideDataTextsAreTerminatedWhateverTheBytes) {
    std::uint8_t block[kSideDataSize];
    std::memset(block, '7', sizeof block);  // no NUL anywhere
    // Bytes 18 and 19 hold the speed with the low byte first, so 0x34 then 0x12 reads as 0x1234.
    block[17] = 1;
    block[18] = 0x34;
    block[19] = 0x12;
    const SideData side = DecodeSideData(block);
    EXPECT_EQ(side.gpsValid, 1);
    EXPECT_EQ(side.speed, 0x1234);
    EXPECT_EQ(std::strlen(side.latitude), 11u);
    EXPECT_EQ(std::strlen(side.longitude), 11u);
    EXPECT_EQ(std::strlen(side.heading), 3u);
}

TEST(StoreFormatTest, FieldsAreLittleEndianAndSigned) {
    std::uint8_t entry[kIndexEntrySize] = {};
    // Low byte first, these four bytes read as 0xF0000002.
    const std::uint8_t magic[] = {0x02, 0x00, 0x00, 0xF0};
    std::memcpy(entry, magic, 4);
    entry[12] = 0xB0;  // recordOffset 176
    entry[28] = 0xFF;  // width -1
    entry[29] = 0xFF;
    entry[30] = 0xD0;  // height 720
    entry[31] = 0x02;
    const IndexEntry e = IndexEntry::Decode(entry);
    EXPECT_EQ(e.magic, kIndexMagic);
    EXPECT_EQ(e.recordOffset, 176u);
    EXPECT_EQ(e.width, -1);
    EXPECT_EQ(e.height, 720);
}

}  // namespace
}  // namespace tavi
