#pragma once
// The lamps of the event and trigger panels: one lamp per bit of the event word of the
// frame being played, lit while its bit is set. Each lamp is a picture with its
// caption, in an off and an on version, in a normal and a compact size.

#include <cstdint>
#include <span>

namespace tavi {

struct LampRow {
    const char* caption;
    std::uint32_t bit;
    int normalOff, normalOn;    // 170 x 25 pictures
    int compactOff, compactOn;  // 100 x 20 pictures
};

inline constexpr int kLampWidth = 170;
inline constexpr int kLampHeight = 25;
inline constexpr int kLampPitch = 27;  // two rows left between lamps
inline constexpr int kCompactLampWidth = 100;
inline constexpr int kCompactLampHeight = 20;  // compact lamps touch

// Emergency, Shock, Video Loss.
std::span<const LampRow> EventLampRows();
// Trigger1 to Trigger4, Tacho Trigger.
std::span<const LampRow> TriggerLampRows();

inline bool LampLit(const LampRow& row, std::uint32_t eventWord) {
    return (eventWord & row.bit) != 0;
}

// The picture of a row for an event word.
inline int LampPicture(const LampRow& row, std::uint32_t eventWord, bool compact) {
    const bool lit = LampLit(row, eventWord);
    if (compact) return lit ? row.compactOn : row.compactOff;
    return lit ? row.normalOn : row.normalOff;
}

}  // namespace tavi
