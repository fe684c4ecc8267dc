#pragma once
// Where the capture dialog takes the six channels' still pictures from: the video
// tiles in the player, fixed pictures in tests.

#include <optional>

#include "display/still_picture.h"

namespace tavi {

class ICaptureSource {
public:
    virtual ~ICaptureSource() = default;
    // Channel 0..5's picture of the last capture request, handed over once: the request
    // ends with this call, so a later capture cannot replace what the dialog shows.
    // Empty when the channel made no picture.
    virtual std::optional<StillPicture> TakeStill(int channel) = 0;
};

}  // namespace tavi
