/*
 * Builds JSON text by appending to strings. JsonString() walks its input, copies whole valid UTF-8
 * sequences and escapes the bytes that may not stand as they are. Arrays and objects only join
 * pieces that are already JSON: a JsonObject holds quoted keys and finished values from the moment
 * they are added, so Text() and Lines() add punctuation and escape nothing.
 */
#include "base/json_writer.h"

namespace tavi {

namespace {

// Length of the valid UTF-8 sequence that starts at text[i], or 0 when none does.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // C0 and C1 could only start overlong forms and F5 upwards lies beyond U+10FFFF, so these
    // leads, like stray continuation bytes, leave n at 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    }
    // Comes before the later bytes are looked at: E2 82 at the end of the text needs three bytes,
    // has two, and is refused without reading past the end.
    if (n == 0 || i + n > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

void AppendEscapedByte(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u00";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

}  // namespace

std::string JsonString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            if (const std::size_t n = Utf8Length(text, i)) {
                out.append(text, i, n);
                i += n;
                continue;
            }
            AppendEscapedByte(out, c);
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20) {
            AppendEscapedByte(out, c);
        } else {
            out += char(c);
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string JsonArray(const std::vector<std::string>& texts) {
    return JsonArray(texts, [](const std::string& t) { return JsonString(t); });
}

std::string JsonObject::Text() const {
    std::string out = "{";
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (i) out += ", ";
        out += fields_[i].first + ": " + fields_[i].second;
    }
    return out + "}";
}

std::string JsonObject::Lines() const {
    std::string out = "{\n";
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        out += "  " + fields_[i].first + ": " + fields_[i].second;
        out += i + 1 < fields_.size() ? ",\n" : "\n";
    }
    return out + "}\n";
}

void JsonObject::Print(std::FILE* out) const { std::fprintf(out, "%s\n", Text().c_str()); }

}  // namespace tavi
