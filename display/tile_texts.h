#pragma once
// The on-screen texts of one video tile as they follow its pictures. Every picture
// sets the time and the voltage; the date and the caption are taken again only when
// the time text differs from the one last shown, so they change at most once per
// second of recording.

#include <cstdint>
#include <string>

#include "store/display_time.h"
#include "store/frame_descriptor.h"
#include "store/time_text.h"

namespace tavi {

// Hundredths of a volt as "12.05 V".
std::string FormatVoltage(std::uint32_t hundredths);

class TileTexts {
public:
    // Takes the texts of a new picture.
    void Take(const FrameDescriptor& d);
    // The texts have been drawn or handed on: the shown time catches up.
    void MarkShown() { shownTime_ = currentTime_; }
    // The time text differs from the one last shown.
    bool TimeChanged() const { return currentTime_ != shownTime_; }

    DisplayTime LastTime() const { return lastTime_; }
    const std::string& Caption() const { return caption_; }
    const std::string& Date() const { return date_; }
    const std::string& ShownTime() const { return shownTime_; }
    const std::string& CurrentTime() const { return currentTime_; }
    const std::string& Voltage() const { return voltage_; }

private:
    DisplayTime lastTime_ = 0;
    std::string caption_;
    std::string date_;
    std::string shownTime_;
    std::string currentTime_;
    std::string voltage_;
};

}  // namespace tavi
