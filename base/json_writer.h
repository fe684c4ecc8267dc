#pragma once
// The one JSON writer of the Qt-free programs and cores: string literals under one
// escaping rule, arrays, and objects whose fields keep the order they were added in,
// printed on one line or one field per line.

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tavi {

// A JSON string literal of `text`. Quote and backslash are escaped, a newline is \n and
// every other control character \u00XX; valid UTF-8 is kept as it is. Texts from a
// card need not be UTF-8: each byte that is not part of a valid UTF-8 sequence
// (a stray continuation byte, a sequence cut short, an overlong form, a surrogate or
// a code point beyond U+10FFFF) is written as \u00XX of its own value, so the output is
// always valid UTF-8 and no byte is lost.
std::string JsonString(std::string_view text);

// A JSON array of the items, each turned into JSON text by toJson: "[a, b]".
template <typename T, typename F>
std::string JsonArray(const std::vector<T>& items, F toJson) {
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) text += ", ";
        text += toJson(items[i]);
    }
    return text + "]";
}

// A JSON array of strings or of integers.
std::string JsonArray(const std::vector<std::string>& texts);
template <typename Int>
std::string JsonArray(const std::vector<Int>& values) requires std::is_integral_v<Int> {
    return JsonArray(values, [](Int v) { return std::to_string(v); });
}

// One JSON object, its fields in the order they are added.
class JsonObject {
public:
    JsonObject& Add(std::string_view key, std::string_view text) {
        return AddJson(key, JsonString(text));
    }
    JsonObject& Add(std::string_view key, const char* text) {
        return Add(key, std::string_view(text));
    }
    JsonObject& Add(std::string_view key, const std::string& text) {
        return Add(key, std::string_view(text));
    }
    JsonObject& Add(std::string_view key, bool value) {
        return AddJson(key, value ? "true" : "false");
    }
    template <typename Int>
    JsonObject& Add(std::string_view key, Int value) requires std::is_integral_v<Int> {
        return AddJson(key, std::to_string(value));
    }
    template <typename Int>
    JsonObject& Add(std::string_view key,
                    const std::vector<Int>& values) requires std::is_integral_v<Int> {
        return AddJson(key, JsonArray(values));
    }
    JsonObject& Add(std::string_view key, const std::vector<std::string>& values) {
        return AddJson(key, JsonArray(values));
    }
    JsonObject& AddNull(std::string_view key) { return AddJson(key, "null"); }
    JsonObject& AddObject(std::string_view key, const JsonObject& object) {
        return AddJson(key, object.Text());
    }
    // A field whose value is already JSON text.
    JsonObject& AddJson(std::string_view key, std::string json) {
        fields_.emplace_back(JsonString(key), std::move(json));
        return *this;
    }

    bool Empty() const { return fields_.empty(); }
    // On one line: {"a": 1, "b": "x"}
    std::string Text() const;
    // One field per line, indented by two, ending in a newline:
    // {\n  "a": 1,\n  "b": "x"\n}\n
    std::string Lines() const;
    // Text() and a newline.
    void Print(std::FILE* out = stdout) const;

private:
    std::vector<std::pair<std::string, std::string>> fields_;  // quoted key, JSON value
};

}  // namespace tavi
