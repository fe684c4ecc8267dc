/*
 * Turns the recorder's coordinate texts into whole degrees plus ten-thousandths of a minute.
 * FromSideData passes both texts through ParseGpsCoordinate, which works in integers so that
 * rounding and the range check are exact, and gives a position only when both parse.
 */
#include "capture/gps_position.h"

#include <cstring>

namespace tavi {

double GpsCoordinate::Decimal() const {
    // A degree has 60 x 10000 = 600000 units.
    const double value = degrees + minuteTenThousandths / 600000.0;
    return negative ? -value : value;
}

std::optional<GpsCoordinate> ParseGpsCoordinate(std::string_view text, int maxDegrees) {
    GpsCoordinate c;
    if (!text.empty() && text.front() == '-') {
        c.negative = true;
        text.remove_prefix(1);
    }
    // Whole part: degrees x 100 + minutes; then up to four decimals of the minute.
    long long whole = 0;
    int wholeDigits = 0;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        // Five digits are enough for dddmm and keep the number small.
        if (++wholeDigits > 5) return std::nullopt;
        whole = whole * 10 + (text.front() - '0');
        text.remove_prefix(1);
    }
    if (wholeDigits == 0) return std::nullopt;
    long long fraction = 0;  // ten-thousandths of a minute
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
        long long scale = 1000;
        bool roundUp = false;
        int digits = 0;
        while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
            const int d = text.front() - '0';
            if (digits < 4) {
                fraction += d * scale;
                scale /= 10;
            } else if (digits == 4) {
                // Only the fifth decimal decides the rounding; later ones are checked to be digits
                // and dropped.
                roundUp = d >= 5;
            }
            ++digits;
            text.remove_prefix(1);
        }
        if (roundUp) ++fraction;
    }
    if (!text.empty()) return std::nullopt;
    const long long minutes = whole % 100;
    if (minutes >= 60) return std::nullopt;
    // One count lets a rounded-up minute carry: 4859.99996 gives 28800000 + 590000 + 10000 =
    // 29400000, which is 49 degrees 0 minutes.
    long long units = (whole / 100) * 600000 + minutes * 10000 + fraction;
    if (units > static_cast<long long>(maxDegrees) * 600000) return std::nullopt;
    c.degrees = int(units / 600000);
    c.minuteTenThousandths = int(units % 600000);
    // Zero has no sign, so "-0000.0000" equals "0000.0000".
    if (units == 0) c.negative = false;
    return c;
}

std::optional<GpsPosition> GpsPosition::FromSideData(const SideData& block) {
    if (block.gpsValid == 0) return std::nullopt;
    // A text may fill all 12 bytes with no closing zero.
    const auto text = [](const char(&field)[12]) {
        return std::string_view(field, strnlen(field, sizeof field));
    };
    const std::optional<GpsCoordinate> latitude = ParseGpsCoordinate(text(block.latitude), 90);
    const std::optional<GpsCoordinate> longitude = ParseGpsCoordinate(text(block.longitude), 180);
    if (!latitude || !longitude) return std::nullopt;
    return GpsPosition{*latitude, *longitude};
}

}  // namespace tavi
