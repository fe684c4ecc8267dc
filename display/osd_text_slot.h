#pragma once
// One channel's block of on-screen texts in the shared presenter: fixed fields, each
// text cut to its field and always NUL-terminated.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tavi {

// The texts a tile hands to the presenter, in the slot's order.
struct OsdTexts {
    static constexpr int kSpareTexts = 10;

    std::string caption;
    std::string date;
    std::string timeLine;
    std::string currentTime;
    std::array<std::string, kSpareTexts> spare;  // carried but never drawn
    std::string voltage;
};

class OsdTextSlot {
public:
    static constexpr std::size_t kCaptionBytes = 128;
    static constexpr std::size_t kDateBytes = 32;
    static constexpr std::size_t kTimeLineBytes = 32;
    static constexpr std::size_t kCurrentTimeBytes = 48;
    static constexpr std::size_t kSpareBytes = 16;
    static constexpr std::size_t kVoltageBytes = 16;

    // Clears the slot and copies the texts in, each cut to its field.
    void Set(const OsdTexts& texts);
    // Clears every text.
    void Clear() { *this = OsdTextSlot(); }
    // Makes the time line show the current time.
    void TimeLineFromCurrentTime();

    std::string_view Caption() const { return caption_.data(); }
    std::string_view Date() const { return date_.data(); }
    std::string_view TimeLine() const { return timeLine_.data(); }
    std::string_view CurrentTime() const { return currentTime_.data(); }
    std::string_view Spare(int i) const { return spare_[i].data(); }
    std::string_view Voltage() const { return voltage_.data(); }

private:
    template <std::size_t N>
    static void Copy(std::array<char, N>& field, std::string_view text);

    std::array<char, kCaptionBytes> caption_{};
    std::array<char, kDateBytes> date_{};
    std::array<char, kTimeLineBytes> timeLine_{};
    std::array<char, kCurrentTimeBytes> currentTime_{};
    std::array<std::array<char, kSpareBytes>, OsdTexts::kSpareTexts> spare_{};
    std::array<char, kVoltageBytes> voltage_{};
};

}  // namespace tavi
