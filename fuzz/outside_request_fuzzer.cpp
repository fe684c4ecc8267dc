// Feeds the control socket's request reader any bytes as one request line. Whatever it
// reads must survive a round trip: written out again and read back, a value is the
// same value, and a request's name and arguments are the command array it came from.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/outside_request.h"

namespace {

using tavi::JsonValue;

// Aborting is what makes the fuzzer report the input as a failure; a plain return would let it
// pass unnoticed.
void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "outside request fuzzer: %s\n", what);
    std::abort();
}

void Quote(const std::string& text, std::string& out) {
    out += '"';
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control bytes below, so the comparison needs the unsigned value.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Appends the value as JSON without spaces and calls itself for nested values, so its stack use
// grows with the depth that ParseJson let through.
void Write(const JsonValue& value, std::string& out) {
    switch (value.kind) {
    case JsonValue::Kind::Null: out += "null"; break;
    case JsonValue::Kind::Bool: out += value.boolean ? "true" : "false"; break;
    case JsonValue::Kind::Number: {
        char digits[64];
        // Without a format or precision, to_chars writes the shortest digits that read back to the
        // same floating-point value, which the exact comparison in Same depends on.
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value.number);
        Check(error == std::errc(), "a number that cannot be written");
        out.append(digits, end);
        break;
    }
    case JsonValue::Kind::String: Quote(value.text, out); break;
    case JsonValue::Kind::Array:
        out += '[';
        for (std::size_t i = 0; i < value.items.size(); ++i) {
            if (i) out += ',';
            Write(value.items[i], out);
        }
        out += ']';
        break;
    case JsonValue::Kind::Object:
        out += '{';
        // Keys and items run in parallel: keys[i] names items[i].
        for (std::size_t i = 0; i < value.keys.size(); ++i) {
            if (i) out += ',';
            Quote(value.keys[i], out);
            out += ':';
            Write(value.items[i], out);
        }
        out += '}';
        break;
    }
}

// Compares kind first, then content, recursively. Object members must be in the same order, since
// the key lists are compared position by position.
bool Same(const JsonValue& a, const JsonValue& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case JsonValue::Kind::Null: return true;
    case JsonValue::Kind::Bool: return a.boolean == b.boolean;
    case JsonValue::Kind::Number: return a.number == b.number;
    case JsonValue::Kind::String: return a.text == b.text;
    case JsonValue::Kind::Array:
    case JsonValue::Kind::Object:
        if (a.keys != b.keys || a.items.size() != b.items.size()) return false;
        for (std::size_t i = 0; i < a.items.size(); ++i)
            if (!Same(a.items[i], b.items[i])) return false;
        return true;
    }
    return false;
}

}  // namespace

// Both readers get the same line, so their answers can be checked against each other: a line that
// is refused as JSON must be refused as a request too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    tavi::JsonError error;
    const std::optional<JsonValue> value = tavi::ParseJson(line, &error);
    const tavi::OutsideRequest request = tavi::ParseOutsideRequest(line);
    if (!value) {
        // An offset equal to the size is allowed, as the fault may be that the line ends too
        // early.
        Check(error.offset <= size, "an error offset past the end of the line");
        Check(!error.reason.empty(), "a refusal without a reason");
        Check(!request.error.empty(), "a request read from what is not JSON");
        return 0;
    }
    std::string written;
    Write(*value, written);
    tavi::JsonError again;
    const std::optional<JsonValue> back = tavi::ParseJson(written, &again);
    Check(back.has_value(), "a value written out does not read back");
    Check(Same(*value, *back), "a value changes on its way round");

    // Valid JSON need not be a valid request. Such a line has had its round trip checked and has
    // no command to compare.
    if (!request.error.empty()) return 0;
    const JsonValue* command = value->Member("command");
    Check(command && command->kind == JsonValue::Kind::Array, "a request without its command");
    // The array holds the name and then the arguments, so three items mean two arguments. Passing
    // this check also proves that items[0] exists for the next one.
    Check(command->items.size() == request.arguments.size() + 1, "arguments lost or added");
    Check(command->items[0].text == request.name, "the command's name changed");
    for (std::size_t i = 0; i < request.arguments.size(); ++i)
        Check(Same(command->items[i + 1], request.arguments[i]), "an argument changed");
    return 0;
}
