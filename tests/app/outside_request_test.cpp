// The control socket's request reader: what it takes, what it refuses and why, and that
// no line, however deep or odd, gets past the limits.

#include <gtest/gtest.h>

#include <string>

#include "app/outside_request.h"

namespace tavi {
namespace {

// One refused line and the start of the reason expected for it. The line is a std::string and not
// a char pointer because the NulByte case holds a zero byte, where a C string would end.
struct Refused {
    const char* name;
    std::string line;
    const char* error;  // the start of the reason
};

class RefusedRequest : public ::testing::TestWithParam<Refused> {};

// rfind with position 0 can match only at the start, so this is a prefix test: a case may spell
// out the byte offset or stop at "invalid JSON". A refusal must also leave the name empty.
TEST_P(RefusedRequest, SaysWhy) {
    const OutsideRequest request = ParseOutsideRequest(GetParam().line);
    EXPECT_EQ(request.error.rfind(GetParam().error, 0), 0u) << request.error;
    EXPECT_TRUE(request.name.empty());
}

// One bracket more than the limit. The TooDeep case expects byte 64, the offset of the 65th
// bracket, so that number has to change along with kMaxJsonDepth.
const std::string kDeep = std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
// Exactly at the limit: the object and the command array take two levels, the inner brackets the
// other kMaxJsonDepth - 2.
const std::string kShallowEnough = "{\"command\": [\"x\", " + std::string(kMaxJsonDepth - 2, '[') +
                                   std::string(kMaxJsonDepth - 2, ']') + "]}";

// Offsets count from 0, so in {"command": ["pau the opening quote of the string is byte 13 and the
// end of the text byte 17. What the offset points at depends on the fault: the first byte of a bad
// UTF-8 sequence (14), the letter after the backslash of an unknown escape (16), but just past a
// lone surrogate (20) or a number out of range (23). NulByte passes its length, 23, so that the
// zero byte at 22 stays in the line. The lambda turns each name into part of a test name, so names
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedRequest,
    ::testing::Values(
        Refused{"NotJson", "pause", "invalid JSON at byte 0: not a JSON value"},
        Refused{"Empty", "", "invalid JSON at byte 0: the text ends"},
        Refused{"Truncated", "{\"command\": [\"pau",
                "invalid JSON at byte 17: the text ends inside"},
        Refused{"TrailingText", "{\"command\": [\"pause\"]} x",
                "invalid JSON at byte 23: text after"},
        Refused{"TrailingComma", "{\"command\": [\"pause\",]}", "invalid JSON"},
        Refused{"SingleQuotes", "{'command': ['pause']}", "invalid JSON"},
        Refused{"LeadingZero", "{\"command\": [\"x\", 01]}", "invalid JSON"},
        Refused{"BarePoint", "{\"command\": [\"x\", 1.]}", "invalid JSON"},
        Refused{"HugeNumber", "{\"command\": [\"x\", 1e999]}",
                "invalid JSON at byte 23: a number out of"},
        Refused{"ControlInString", "{\"command\": [\"a\tb\"]}",
                "invalid JSON at byte 15: a control"},
        Refused{"BadEscape", "{\"command\": [\"a\\qb\"]}",
                "invalid JSON at byte 16: unknown escape"},
        Refused{"NulEscape", "{\"command\": [\"a\\u0000b\"]}",
                "invalid JSON at byte 21: a string may not hold a NUL"},
        Refused{"LoneHighSurrogate", "{\"command\": [\"\\ud800\"]}",
                "invalid JSON at byte 20: a lone high"},
        Refused{"LoneLowSurrogate", "{\"command\": [\"\\udc00\"]}",
                "invalid JSON at byte 20: a lone low"},
        Refused{"InvalidUtf8", "{\"command\": [\"\xff\"]}",
                "invalid JSON at byte 14: invalid UTF-8"},
        Refused{"OverlongUtf8", "{\"command\": [\"\xc0\xaf\"]}",
                "invalid JSON at byte 14: invalid UTF-8"},
        Refused{"EncodedSurrogate", "{\"command\": [\"\xed\xa0\x80\"]}",
                "invalid JSON at byte 14: invalid UTF-8"},
        Refused{"TruncatedUtf8", "{\"command\": [\"\xe2\x82",
                "invalid JSON at byte 14: invalid UTF-8"},
        Refused{"NulByte", std::string("{\"command\": [\"pause\"]}\0", 23),
                "invalid JSON at byte 22: text after"},
        Refused{"TooDeep", kDeep, "invalid JSON at byte 64: arrays and objects nest too deep"},
        Refused{"Array", "[\"pause\"]", "a request is a JSON object"},
        Refused{"Number", "5", "a request is a JSON object"},
        Refused{"NoCommand", "{\"comand\": [\"pause\"]}", "\"command\" must be an array"},
        Refused{"CommandAsText", "{\"command\": \"pause\"}", "\"command\" must be an array"},
        Refused{"EmptyCommand", "{\"command\": []}", "\"command\" must be an array"},
        Refused{"NameNotText", "{\"command\": [5]}", "\"command\" must be an array"}),
    [](const auto& info) { return std::string(info.param.name); });

// White space around the object, CRLF included, is accepted, and the id may come before the
// command.
TEST(OutsideRequest, NameArgumentsAndIdAreRead) {
    const OutsideRequest request = ParseOutsideRequest(
        " {\"request_id\": {\"n\": [1, null]}, \"command\": [\"open\", "
        "\"/m\\u00e9dia/\\ud83d\\ude00\", "
        "-2.5e2, true, \"\xe2\x82\xac\"]}\r\n ");
    ASSERT_EQ(request.error, "");
    EXPECT_EQ(request.name, "open");
    // The first element of the command became the name, so only the four after it count.
    ASSERT_EQ(request.arguments.size(), 4u);
    // The surrogate pair d83d, de00 joins into U+1F600, four bytes in UTF-8. The literal is split
    // because a hex escape takes every hex digit that follows, and the d of "dia" would be read
    // into \xa9.
    EXPECT_EQ(request.arguments[0].text,
              "/m\xc3\xa9"
              "dia/\xf0\x9f\x98\x80");
    EXPECT_EQ(request.arguments[1].kind, JsonValue::Kind::Number);
    EXPECT_EQ(request.arguments[1].number, -250.0);
    EXPECT_EQ(request.arguments[2].kind, JsonValue::Kind::Bool);
    EXPECT_TRUE(request.arguments[2].boolean);
    EXPECT_EQ(request.arguments[3].text, "\xe2\x82\xac");
    ASSERT_TRUE(request.requestId);
    const JsonValue* n = request.requestId->Member("n");
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->items.size(), 2u);
    EXPECT_EQ(n->items[1].kind, JsonValue::Kind::Null);
}

// The id comes back with a refusal of the command too, and a key given twice counts
// once, with its last value.
TEST(OutsideRequest, IdOfABadCommandAndRepeatedKeys) {
    // The id stands after the bad command, so the reader has to go on past the command to find it.
    const OutsideRequest bad = ParseOutsideRequest("{\"command\": [], \"request_id\": \"a\"}");
    EXPECT_NE(bad.error, "");
    ASSERT_TRUE(bad.requestId);
    EXPECT_EQ(bad.requestId->text, "a");

    const OutsideRequest twice = ParseOutsideRequest(
        "{\"command\": [\"quit\"], \"request_id\": 1, \"command\": [\"pause\"]}");
    ASSERT_EQ(twice.error, "");
    EXPECT_EQ(twice.name, "pause");

    const OutsideRequest deep = ParseOutsideRequest(kShallowEnough);
    EXPECT_EQ(deep.error, "");

    // Thousands of keys, each given twice: one member each, with its second value.
    std::string many = "{\"request_id\": {";
    // Pass 0 gives every key the value 0 and pass 1 gives it 1, so a value of 0 below would mean
    // the first one was kept.
    for (int pass = 0; pass < 2; ++pass)
        for (int key = 0; key < 3000; ++key)
            many += "\"k" + std::to_string(key) + "\": " + std::to_string(pass) + ",";
    // The last comma becomes the brace that closes the id object.
    many.back() = '}';
    many += ", \"command\": [\"get-status\"]}";
    const OutsideRequest keys = ParseOutsideRequest(many);
    ASSERT_EQ(keys.error, "");
    ASSERT_TRUE(keys.requestId);
    ASSERT_EQ(keys.requestId->keys.size(), 3000u);
    EXPECT_EQ(keys.requestId->keys[2999], "k2999");
    // An object's values sit in items, the same field that holds an array's elements.
    for (const JsonValue& value : keys.requestId->items) EXPECT_EQ(value.number, 1.0);
}

}  // namespace
}  // namespace tavi
