#pragma once
// The control socket's request line, read without Qt: a strict JSON reader (RFC 8259,
// UTF-8, nesting bounded so that no line can exhaust the stack) and the request's
// shape, {"command": ["name", args...], "request_id": any}. Whatever bytes a client
// sends, the result is a request or a reason; nothing here throws or aborts.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavi {

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;               // String: UTF-8, no NUL
    std::vector<JsonValue> items;   // Array, or an object's values
    std::vector<std::string> keys;  // Object: its unique keys, in order, one per item

    // The member named `key` of an object; null for anything else or a missing key.
    const JsonValue* Member(std::string_view key) const;
};

// Arrays and objects nest at most this deep.
inline constexpr int kMaxJsonDepth = 64;

struct JsonError {
    std::size_t offset = 0;  // byte at which reading stopped
    std::string reason;
};

// One JSON text with optional white space around it. A key that comes twice keeps its
// last value. Refused (with `error` set): anything but JSON, invalid UTF-8, a string
// holding a NUL character, a number too large for a double, nesting beyond the limit.
std::optional<JsonValue> ParseJson(std::string_view text, JsonError* error);

struct OutsideRequest {
    std::string error;                   // empty when the request is well formed
    std::optional<JsonValue> requestId;  // echoed in the reply, also with an error
    std::string name;                    // the command's name
    std::vector<JsonValue> arguments;    // what follows the name
};

OutsideRequest ParseOutsideRequest(std::string_view line);

}  // namespace tavi
