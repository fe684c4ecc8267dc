/*
 * Converts numbers to and from text under one shared "C" locale object, leaving the process locale
 * alone. Parsing passes that object to the call; formatting has to install it for the calling
 * thread and put the previous one back before returning.
 */
#include "panels/c_locale_text.h"

#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace tavi {
namespace {

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

}  // namespace

double ParseDouble(const std::string& text) { return strtod_l(text.c_str(), nullptr, CLocale()); }

int ParseInt(const std::string& text) {
    const long value = strtol_l(text.c_str(), nullptr, 10, CLocale());
    // Out of range is undefined for atoi; the nearest int is the sound answer.
    if (value > INT_MAX) return INT_MAX;
    // These limits matter where long is wider than int.
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

std::string Format(const char* format, ...) {
    const locale_t previous = uselocale(CLocale());
    char small[64];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    // Up to 63 characters fit beside the terminator; a formatting error leaves the result empty.
    if (length >= 0 && std::size_t(length) < sizeof small) {
        out.assign(small, std::size_t(length));
    } else if (length > 0) {
        out.resize(std::size_t(length) + 1);
        // The first pass used up the argument list, so it must be started again.
        va_start(args, format);
        std::vsnprintf(out.data(), out.size(), format, args);
        va_end(args);
        out.resize(std::size_t(length));
    }
    uselocale(previous);
    return out;
}

}  // namespace tavi
