/*
 * Checks how a comma-separated text becomes a list of PlayCommand values. ParsePlayCommands
 * returns the commands together with an error text: an empty error means success, and a failed
 * parse returns no commands. One test covers accepted lists, the other the exact messages for
 * refused ones.
 */
#include "tools/play/play_command.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

using Kind = PlayCommand::Kind;

TEST(PlayCommandTest, ParsesTheTimedList) {
    const ParsedCommands parsed = ParsePlayCommands(
        "wait 2000,pause,step-forward, wait 100 ,fast-backward,wait 3000,"
        "seek 2026-03-01 10:05:00,play,layout 1,channel 3,capture,reverse,step-backward,"
        "fast-forward,slow-forward,slow-backward,wait 0,stop");
    // Checked first, so that a refusal shows the parser's own message and not a long list
    // mismatch.
    ASSERT_EQ(parsed.error, "");
    // Channels are typed from 1 but kept from 0, so "channel 3" becomes 2, while the layout number
    // stays as typed. The spaces around "wait 100" are dropped.
    const std::vector<PlayCommand> expected = {
        {Kind::Wait, 2000},
        {Kind::Pause},
        {Kind::StepForward},
        {Kind::Wait, 100},
        {Kind::FastBackward},
        {Kind::Wait, 3000},
        {Kind::Seek, *ParseDisplayTime("2026-03-01 10:05:00")},
        {Kind::Play},
        {Kind::Layout, 1},
        {Kind::Channel, 2},
        {Kind::Capture},
        {Kind::Reverse},
        {Kind::StepBackward},
        {Kind::FastForward},
        {Kind::SlowForward},
        {Kind::SlowBackward},
        {Kind::Wait, 0},
        {Kind::Stop},
    };
    EXPECT_EQ(parsed.commands, expected);
    // A blank list is valid and simply empty, unlike the empty item in "play,,stop" below.
    EXPECT_TRUE(ParsePlayCommands("  ").commands.empty());
    EXPECT_EQ(ParsePlayCommands("  ").error, "");
}

TEST(PlayCommandTest, RefusesWhatItDoesNotUnderstandAndSaysWhere) {
    struct Case {
        const char* list;
        const char* error;
    };
    const Case cases[] = {
        {"pause,jump", "unknown command \"jump\" in \"jump\""},
        {"wait", "\"wait\" needs milliseconds in \"wait\""},
        {"wait -5", "\"wait\" needs milliseconds in \"wait -5\""},
        {"wait 1s", "\"wait\" needs milliseconds in \"wait 1s\""},
        {"seek yesterday", "\"seek\" needs a time YYYY-MM-DD HH:MM:SS in \"seek yesterday\""},
        {"layout 4", "\"layout\" is 1 or 6 in \"layout 4\""},
        {"channel 0", "\"channel\" is 1 to 6 in \"channel 0\""},
        {"channel 7", "\"channel\" is 1 to 6 in \"channel 7\""},
        {"pause now", "\"pause\" takes no value in \"pause now\""},
        {"play,,stop", "unknown command \"\" in \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const ParsedCommands parsed = ParsePlayCommands(c.list);
        EXPECT_EQ(parsed.error, c.error);
        // The result is all or nothing: in "pause,jump" the valid pause is dropped too.
        EXPECT_TRUE(parsed.commands.empty());
    }
}

}  // namespace
}  // namespace tavi
