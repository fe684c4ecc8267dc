/*
 * Pins down how JsonString quotes bytes and how JsonObject lays out its fields. A table fixes the
 * exact literal for chosen inputs; a sweep over four-byte strings then checks two properties of
 * the output: BytesOf must give the input back, and IsStrictUtf8 must accept the literal. Neither
 * helper calls the writer, so a mistake there is not repeated in the check. The last test compares
 * whole objects, on one line and one field per line.
 */
#include "base/json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tavi {
namespace {

// The text is a std::string, not a char pointer, so that it can hold a zero byte; json is the
// whole literal with its outer quotes.
struct TrickyString {
    const char* what;
    std::string text;
    std::string json;
};

TEST(JsonString, OneRuleForEveryTrickyString) {
    // A hex escape in C++ takes every hex digit that follows, so "\x9fe" would be one escape too
    // large for a char. That is why some literals are split before an "e" or "a". Texts with a
    // zero byte need their length given.
    const TrickyString cases[] = {
        {"plain", "plain", "\"plain\""},
        {"empty", "", "\"\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"newline and tab", "line\nnext\ttab", "\"line\\nnext\\u0009tab\""},
        {"other controls", std::string("\x01\x1f\r", 3), "\"\\u0001\\u001f\\u000d\""},
        {"nul inside", std::string("a\0b", 3), "\"a\\u0000b\""},
        {"delete passes", "\x7f", "\"\x7f\""},
        {"two-byte UTF-8",
         "Stra\xc3\x9f"
         "e",
         "\"Stra\xc3\x9f"
         "e\""},
        {"three-byte UTF-8", "\xe2\x82\xac", "\"\xe2\x82\xac\""},
        {"four-byte UTF-8", "\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
        {"largest code point", "\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""},
        {"last before surrogates", "\xed\x9f\xbf", "\"\xed\x9f\xbf\""},
        {"a byte that is not UTF-8", "card\xff", "\"card\\u00ff\""},
        {"a sequence cut short", "cut\xc3", "\"cut\\u00c3\""},
        {"a stray continuation byte", "\x80x", "\"\\u0080x\""},
        {"a lead byte before ASCII",
         "\xc3"
         "a",
         "\"\\u00c3a\""},
        {"overlong slash", "\xc0\xaf", "\"\\u00c0\\u00af\""},
        {"overlong three bytes", "\xe0\x80\xaf", "\"\\u00e0\\u0080\\u00af\""},
        {"overlong four bytes", "\xf0\x80\x80\xaf", "\"\\u00f0\\u0080\\u0080\\u00af\""},
        {"an encoded surrogate", "\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},
        {"a lead byte that never starts UTF-8", "\xf5\x80\x80\x80",
         "\"\\u00f5\\u0080\\u0080\\u0080\""},
        {"Latin-1 camera name", "C\xe9ra", "\"C\\u00e9ra\""},
        {"valid after invalid", "\xff\xc3\xa9", "\"\\u00ff\xc3\xa9\""},
    };
    for (const TrickyString& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.what;
}

// Reads a JsonString literal back, taking \u00XX as the byte XX: every input comes back
// byte for byte, and every byte >= 0x80 left unescaped belongs to valid UTF-8.
std::string BytesOf(const std::string& json) {
    std::string bytes;
    // Starts behind the opening quote and stops before the closing one.
    for (std::size_t i = 1; i + 1 < json.size(); ++i) {
        if (json[i] != '\\') {
            bytes += json[i];
        } else if (json[i + 1] == 'u') {
            // The four digits are a byte value here, not a code point: "00c3" gives 195, the byte
            // 0xC3.
            bytes += char(std::stoi(json.substr(i + 2, 4), nullptr, 16));
            i += 5;
        } else {
            bytes += json[i + 1] == 'n' ? '\n' : json[i + 1];
            ++i;
        }
    }
    return bytes;
}

// Decodes each sequence to its code point and checks the point's range: no overlong
// form, no surrogate, nothing beyond U+10FFFF.
bool IsStrictUtf8(const std::string& text) {
    // The step is at the bottom of the loop, because it depends on the length the lead byte gives.
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t n = 1;
        std::uint32_t point = lead;
        if (lead >= 0xF0)
            n = 4, point = lead & 0x07;
        else if (lead >= 0xE0)
            n = 3, point = lead & 0x0F;
        else if (lead >= 0xC0)
            n = 2, point = lead & 0x1F;
        else if (lead >= 0x80)
            return false;
        // Must come before the loop below, which reads up to text[i + n - 1].
        if (i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the
            // euro sign.
            point = (point << 6) | (next & 0x3F);
        }
        // Indexed by sequence length. C0 AF decodes to 0x2F, which is below smallest[2] = 0x80, so
        // the overlong slash is refused.
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < smallest[n] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

TEST(JsonString, NoByteIsLostAndTheOutputIsUtf8) {
    // Beside characters with escapes of their own, these are bytes at the edges of the UTF-8
    // ranges: 8F and 90 part F4 8F from F4 90, 9F and A0 part ED 9F from the surrogates.
    const unsigned char interesting[] = {0x00, 0x0a, 0x22, 0x41, 0x5c, 0x7f, 0x80, 0x8f,
                                         0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xc2, 0xdf, 0xe0,
                                         0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xff};
    std::size_t checked = 0;
    for (unsigned char a : interesting)
        for (unsigned char b : interesting)
            for (unsigned char c : interesting)
                for (unsigned char d : interesting) {
                    const std::string text{char(a), char(b), char(c), char(d)};
                    const std::string json = JsonString(text);
                    // ASSERT stops at the first bad string instead of reporting up to 234256 of
                    // them.
                    ASSERT_EQ(BytesOf(json), text);
                    ASSERT_TRUE(IsStrictUtf8(json)) << json;
                    ++checked;
                }
    // The count follows the table's 22 entries; a byte added above changes it.
    EXPECT_EQ(checked, std::size_t(22 * 22 * 22 * 22));
}

TEST(JsonObject, FieldsInOrderOnOneLineOrOnePerLine) {
    JsonObject inner;
    inner.Add("x", -1);
    JsonObject json;
    json.Add("name", "caf\xc3\xa9")
        .Add("ok", true)
        .Add("count", std::uint64_t(18446744073709551615ull))
        .Add("channels", std::vector<int>{1, 3})
        .Add("days", std::vector<std::string>{"2026-03-01", "a\"b"})
        .Add("empty", std::vector<int>{})
        .AddNull("error")
        .AddObject("inner", inner)
        .AddJson("raw", "[{}]");
    EXPECT_EQ(json.Text(),
              "{\"name\": \"caf\xc3\xa9\", \"ok\": true, \"count\": 18446744073709551615, "
              "\"channels\": [1, 3], \"days\": [\"2026-03-01\", \"a\\\"b\"], \"empty\": [], "
              "\"error\": null, \"inner\": {\"x\": -1}, \"raw\": [{}]}");
    // Keys are escaped like values, and this form ends with a newline, which Text does not.
    EXPECT_EQ(JsonObject().Add("a", 1).Add("b\n", "x").Lines(),
              "{\n  \"a\": 1,\n  \"b\\n\": \"x\"\n}\n");
    EXPECT_EQ(JsonObject().Text(), "{}");
}

}  // namespace
}  // namespace tavi
