#pragma once
// What a panel reads from the window that holds it each time it paints: the window's
// arrangement and the event word of the frame being played.

#include <cstdint>
#include <functional>

namespace tavi {

struct PanelHost {
    std::function<bool()> fullWindow;
    std::function<std::uint32_t()> eventWord;
};

}  // namespace tavi
