/*
 * Checks the slot that holds one set of on-screen texts, each in a field of limited length. The
 * tests fill an OsdTexts, hand it over with Set and read the fields back. Set must cut each text
 * and leave nothing of the set before.
 */
#include "display/osd_text_slot.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

TEST(OsdTextSlot, CutsEveryTextToItsField) {
    OsdTexts texts;
    texts.caption = std::string(200, 'c');
    texts.date = std::string(40, 'd');
    texts.timeLine = std::string(40, 't');
    texts.currentTime = std::string(60, 'n');
    texts.spare[9] = std::string(20, 's');
    texts.voltage = std::string(20, 'v');
    OsdTextSlot slot;
    slot.Set(texts);
    EXPECT_EQ(slot.Caption(), std::string(127, 'c'));
    EXPECT_EQ(slot.Date(), std::string(31, 'd'));
    EXPECT_EQ(slot.TimeLine(), std::string(31, 't'));
    EXPECT_EQ(slot.CurrentTime(), std::string(47, 'n'));
    EXPECT_EQ(slot.Spare(9), std::string(15, 's'));
    EXPECT_EQ(slot.Voltage(), std::string(15, 'v'));
}

TEST(OsdTextSlot, SetReplacesEverythingBefore) {
    OsdTexts first;
    first.caption = "LONG CAPTION";
    first.voltage = "12.05 V";
    OsdTexts second;
    second.caption = "CAM";
    OsdTextSlot slot;
    slot.Set(first);
    slot.Set(second);
    EXPECT_EQ(slot.Caption(), "CAM");
    EXPECT_EQ(slot.Voltage(), "");
}

TEST(OsdTextSlot, TextEndsAtItsFirstNul) {
    OsdTexts texts;
    // The length of 10 is given, so the string really holds the NUL and the six letters after it.
    texts.caption = std::string("CAM\0HIDDEN", 10);
    OsdTextSlot slot;
    slot.Set(texts);
    EXPECT_EQ(slot.Caption(), "CAM");
}

TEST(OsdTextSlot, TimeLineTakesTheCurrentTimeCutToItsField) {
    OsdTexts texts;
    texts.timeLine = "00:00:00";
    texts.currentTime = "12:34:56";
    OsdTextSlot slot;
    slot.Set(texts);
    slot.TimeLineFromCurrentTime();
    EXPECT_EQ(slot.TimeLine(), "12:34:56");

    // 47 characters just fit the current time, but the time line holds 31, so the copy is cut
    // again.
    texts.currentTime = std::string(47, '9');
    slot.Set(texts);
    slot.TimeLineFromCurrentTime();
    EXPECT_EQ(slot.TimeLine(), std::string(31, '9'));
}

}  // namespace
}  // namespace tavi
