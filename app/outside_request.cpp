/*
 * Parses a line of JSON with a strict reader of its own and takes a request's name, arguments and
 * id out of the result. ParseOutsideRequest calls ParseJson, which runs a Reader over the text;
 * the Reader descends recursively through values, moving one shared position forward and recording
 * the first thing that goes wrong. A failure travels up as false and comes out as a byte offset
 * with a reason, which becomes the request's error text. A non-empty error means that the name and
 * arguments were not filled in.
 */
#include "app/outside_request.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace tavi {
namespace {

// A reader for one text. The parsing methods start at pos_, move it past what they consume and
// return false once Fail has been called; Digits alone returns false without a reason and leaves
// that to its caller.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<JsonValue> Document(JsonError* error) {
        SkipSpace();
        JsonValue value;
        if (Value(value, 0)) {
            SkipSpace();
            if (pos_ != text_.size()) Fail("text after the end of the value");
        }
        // reason_ decides the outcome, since both a failed value and trailing text set it; pos_
        // still stands where the reading stopped.
        if (!reason_.empty()) {
            if (error) *error = {pos_, reason_};
            return std::nullopt;
        }
        return value;
    }

private:
    bool Fail(const char* reason) {
        if (reason_.empty()) reason_ = reason;
        return false;
    }
    bool AtEnd() const { return pos_ >= text_.size(); }
    // Past the end this gives NUL, which matches none of the characters the callers compare with,
    // so they need no bounds check of their own.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    void SkipSpace() {
        while (!AtEnd()) {
            const char c = text_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++pos_;
        }
    }

    bool Literal(std::string_view word) {
        // substr stops at the end of the text, so a word cut short compares unequal. Letters after
        // the word are left for the caller to refuse: a line of truex fails as text after the end
        // of the value.
        if (text_.substr(pos_, word.size()) != word) return Fail("not a JSON value");
        pos_ += word.size();
        return true;
    }

    bool Value(JsonValue& value, int depth) {
        if (AtEnd()) return Fail("the text ends where a value should be");
        switch (Peek()) {
        case '{': return Object(value, depth + 1);
        case '[': return Array(value, depth + 1);
        case '"': value.kind = JsonValue::Kind::String; return String(value.text);
        case 't':
            value.kind = JsonValue::Kind::Bool;
            value.boolean = true;
            return Literal("true");
        case 'f': value.kind = JsonValue::Kind::Bool; return Literal("false");
        case 'n': value.kind = JsonValue::Kind::Null; return Literal("null");
        // Anything else is tried as a number, so a stray letter or a closing bracket ends up as
        // "not a JSON value"; that is also how [1,] is refused.
        default: value.kind = JsonValue::Kind::Number; return Number(value.number);
        }
    }

    bool Array(JsonValue& value, int depth) {
        // The limit bounds the recursion, and so the stack a line of opening brackets can use. The
        // outermost container has depth 1.
        if (depth > kMaxJsonDepth) return Fail("arrays and objects nest too deep");
        value.kind = JsonValue::Kind::Array;
        ++pos_;  // [
        SkipSpace();
        if (Peek() == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            SkipSpace();
            // The element is read in place. The reference stays valid because nested values grow
            // their own items, not these.
            value.items.emplace_back();
            if (!Value(value.items.back(), depth)) return false;
            SkipSpace();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            if (Peek() == ']') {
                ++pos_;
                return true;
            }
            return Fail("an array needs a comma or a closing bracket here");
        }
    }

    bool Object(JsonValue& value, int depth) {
        if (depth > kMaxJsonDepth) return Fail("arrays and objects nest too deep");
        value.kind = JsonValue::Kind::Object;
        std::unordered_map<std::string, std::size_t> where;  // key -> its place
        ++pos_;                                              // {
        SkipSpace();
        if (Peek() == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            SkipSpace();
            if (Peek() != '"') return Fail("an object's key must be a string");
            std::string key;
            if (!String(key)) return false;
            SkipSpace();
            if (Peek() != ':') return Fail("a colon must follow an object's key");
            ++pos_;
            SkipSpace();
            JsonValue member;
            if (!Value(member, depth)) return false;
            // A key given again replaces its value; found through an index, so that a
            // line of thousands of keys takes no longer than one of thousands of values.
            const auto [at, added] = where.try_emplace(key, value.keys.size());
            if (added) {
                value.keys.push_back(std::move(key));
                value.items.push_back(std::move(member));
            } else {
                // The key keeps its first place: {"a":1,"b":2,"a":3} ends as keys a, b with items
                // 3, 2.
                value.items[at->second] = std::move(member);
            }
            SkipSpace();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            if (Peek() == '}') {
                ++pos_;
                return true;
            }
            return Fail("an object needs a comma or a closing brace here");
        }
    }

    static int HexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool Hex4(std::uint32_t& unit) {
        // pos_ does not pass the size, so the subtraction cannot wrap around.
        if (text_.size() - pos_ < 4) return Fail("a \\u escape needs four hex digits");
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexDigit(text_[pos_ + std::size_t(i)]);
            if (digit < 0) return Fail("a \\u escape needs four hex digits");
            unit = unit * 16 + std::uint32_t(digit);
        }
        pos_ += 4;
        return true;
    }

    // Writes one to four bytes by the size of the code: U+00E9 takes the two-byte branch, 0xC0 | 3
    // and 0x80 | 0x29, giving C3 A9.
    static void AppendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    bool Escape(std::string& out) {
        ++pos_;  // backslash
        if (AtEnd()) return Fail("the text ends inside a string");
        const char c = text_[pos_++];
        switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        // Steps back onto the unknown character, so that the error's offset points at it.
        default: --pos_; return Fail("unknown escape in a string");
        }
        std::uint32_t code = 0;
        if (!Hex4(code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return Fail("a lone low surrogate in a string");
        if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            if (text_.substr(pos_, 2) != "\\u") return Fail("a lone high surrogate in a string");
            pos_ += 2;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail("a lone high surrogate in a string");
            // Each half of the pair carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200,
            // which is 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        if (code == 0) return Fail("a string may not hold a NUL character");
        AppendUtf8(out, code);
        return true;
    }

    // One UTF-8 sequence, checked: no overlong forms, no surrogates, nothing past U+10FFFF.
    bool Utf8(std::string& out) {
        const auto lead = std::uint8_t(text_[pos_]);
        int length = 0;
        std::uint32_t code = 0;
        // The range starts at C2 because C0 and C1 could begin just overlong forms; bytes 80 to BF
        // continue a sequence and cannot lead one, and leads above F4 would pass U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return Fail("invalid UTF-8 in a string");
        }
        if (text_.size() - pos_ < std::size_t(length)) return Fail("invalid UTF-8 in a string");
        for (int i = 1; i < length; ++i) {
            const auto next = std::uint8_t(text_[pos_ + std::size_t(i)]);
            if ((next & 0xC0) != 0x80) return Fail("invalid UTF-8 in a string");
            // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return Fail("invalid UTF-8 in a string");
        out.append(text_.substr(pos_, std::size_t(length)));
        pos_ += std::size_t(length);
        return true;
    }

    // Appends to out without clearing it, so callers pass an empty string.
    bool String(std::string& out) {
        ++pos_;  // opening quote
        for (;;) {
            if (AtEnd()) return Fail("the text ends inside a string");
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            // The casts below matter where char is signed: a byte such as 0xE2 would be negative
            // and pass for a control character.
            if (c == '\\') {
                if (!Escape(out)) return false;
            } else if (std::uint8_t(c) < 0x20) {
                return Fail("a control character in a string");
            } else if (std::uint8_t(c) < 0x80) {
                out += c;
                ++pos_;
            } else if (!Utf8(out)) {
                return false;
            }
        }
    }

    bool Digits() {
        const std::size_t start = pos_;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++pos_;
        return pos_ > start;
    }

    bool Number(double& number) {
        const std::size_t start = pos_;
        if (Peek() == '-') ++pos_;
        // A leading zero stands alone, so 012 reads as 0 and leaves 12 for the caller to refuse.
        if (Peek() == '0') {
            ++pos_;
        } else if (!Digits()) {
            return Fail("not a JSON value");
        }
        if (Peek() == '.') {
            ++pos_;
            if (!Digits()) return Fail("a number needs digits after its point");
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++pos_;
            if (Peek() == '+' || Peek() == '-') ++pos_;
            if (!Digits()) return Fail("a number needs digits in its exponent");
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        // from_chars ignores the locale, so the decimal separator is a point everywhere. 1e999
        // matches the grammar above but comes back as out of range and is refused.
        const auto [end, result] = std::from_chars(first, last, number);
        if (result != std::errc() || end != last || !std::isfinite(number))
            return Fail("a number out of the range of a double");
        return true;
    }

    // A view, not a copy: the text must outlive the reader. Strings that are parsed are copied
    // into the JsonValue.
    std::string_view text_;
    std::size_t pos_ = 0;
    std::string reason_;
};

}  // namespace

// The pointer leads into items and lasts as long as they are unchanged; null means no such key or
// not an object.
const JsonValue* JsonValue::Member(std::string_view key) const {
    if (kind != Kind::Object) return nullptr;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return &items[i];
    return nullptr;
}

std::optional<JsonValue> ParseJson(std::string_view text, JsonError* error) {
    return Reader(text).Document(error);
}

OutsideRequest ParseOutsideRequest(std::string_view line) {
    OutsideRequest request;
    JsonError error;
    std::optional<JsonValue> document = ParseJson(line, &error);
    if (!document) {
        request.error =
            "invalid JSON at byte " + std::to_string(error.offset) + ": " + error.reason;
        return request;
    }
    if (document->kind != JsonValue::Kind::Object) {
        request.error = "a request is a JSON object with a \"command\" array";
        return request;
    }
    // Taken before the command is checked, so that a refusal of a malformed command can still echo
    // the id.
    if (const JsonValue* id = document->Member("request_id")) request.requestId = *id;
    const JsonValue* command = document->Member("command");
    // The order of the tests matters: front may be called once the array is known not to be empty.
    if (!command || command->kind != JsonValue::Kind::Array || command->items.empty() ||
        command->items.front().kind != JsonValue::Kind::String) {
        request.error = "\"command\" must be an array that starts with the command's name";
        return request;
    }
    request.name = command->items.front().text;
    request.arguments.assign(command->items.begin() + 1, command->items.end());
    return request;
}

}  // namespace tavi
