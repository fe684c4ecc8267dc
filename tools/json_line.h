/*
 * Collects the members of a JSON object as text and adds the braces only when the text is asked
 * for. Each adding method writes the key, with a comma before it if needed, then the value, and
 * returns the object so calls can be chained. Keys are not checked for repeats.
 */
#pragma once
// Builds one JSON object per output line, in the order fields are added.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tavi {

class JsonLine {
public:
    JsonLine& Add(std::string_view key, std::string_view text) {
        Key(key);
        Quote(text);
        return *this;
    }
    // Without this overload a string literal would pick the bool version, because pointer to bool
    // is a built-in conversion and string_view is not.
    JsonLine& Add(std::string_view key, const char* text) {
        return Add(key, std::string_view(text));
    }
    JsonLine& Add(std::string_view key, bool value) {
        Key(key);
        body_ += value ? "true" : "false";
        return *this;
    }
    // Character types count as integers here, so 'A' is written as 65.
    template <typename Int>
    JsonLine& Add(std::string_view key, Int value) requires std::is_integral_v<Int> {
        Key(key);
        body_ += std::to_string(value);
        return *this;
    }
    template <typename Int>
    JsonLine& Add(std::string_view key, const std::vector<Int>& values) {
        Key(key);
        body_ += '[';
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) body_ += ", ";
            body_ += std::to_string(values[i]);
        }
        body_ += ']';
        return *this;
    }
    JsonLine& Add(std::string_view key, const std::vector<std::string>& values) {
        Key(key);
        body_ += '[';
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) body_ += ", ";
            Quote(values[i]);
        }
        body_ += ']';
        return *this;
    }
    JsonLine& AddNull(std::string_view key) {
        Key(key);
        body_ += "null";
        return *this;
    }
    // Adds a nested object built by another JsonLine.
    JsonLine& AddObject(std::string_view key, const JsonLine& object) {
        // The nested text is copied now; later additions to that object do not show up here.
        Key(key);
        body_ += object.Text();
        return *this;
    }

    std::string Text() const { return "{" + body_ + "}"; }
    // Quote escapes control characters, so a line break inside a value cannot split the output
    // line.
    void Print(std::FILE* out = stdout) const { std::fprintf(out, "%s\n", Text().c_str()); }

private:
    void Key(std::string_view key) {
        // An empty body means this is the first member, which takes no comma.
        if (!body_.empty()) body_ += ", ";
        Quote(key);
        body_ += ": ";
    }
    void Quote(std::string_view text) {
        body_ += '"';
        // The bytes must be unsigned, or those from 0x80 up would be negative and miss the range
        // test.
        for (unsigned char c : text) {
            if (c == '"' || c == '\\') {
                body_ += '\\';
                body_ += char(c);
            } else if (c < 0x20 || c >= 0x80) {  // stored texts are not UTF-8: keep each byte
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                body_ += escaped;
            } else {
                body_ += char(c);
            }
        }
        body_ += '"';
    }

    // The members so far, without the surrounding braces.
    std::string body_;
};

}  // namespace tavi
