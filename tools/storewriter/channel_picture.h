#pragma once
// Draws the test picture of one camera channel: a simple synthetic scene that moves
// with the vehicle (road ahead, road behind, street to the left or right, or an
// abstract pattern with a bouncing box), and a text block with the caption, the
// wall-clock time and the frame number, so that a person (or a test looking at
// decoded pixels) can tell channels, moments and frames apart.

#include <cstdint>
#include <string>

#include "tools/storewriter/yuv_picture.h"

namespace tavi {

class ChannelPicture {
public:
    explicit ChannelPicture(int channel);

    // seconds: time since the recording started; metres: distance driven so far.
    void Render(YuvPicture& out, double seconds, double metres, const std::string& caption,
                const std::string& clockText, std::uint32_t frameNumber) const;

private:
    enum class Scene { RoadAhead, RoadBehind, StreetLeft, StreetRight, Abstract };

    void DrawRoad(YuvPicture& out, double metres, bool behind) const;
    void DrawStreet(YuvPicture& out, double metres, bool leftSide) const;
    void DrawAbstract(YuvPicture& out, double seconds) const;
    void DrawTexts(YuvPicture& out, const std::string& caption, const std::string& clockText,
                   std::uint32_t frameNumber) const;

    int channel_;
    Scene scene_;
    std::uint8_t u_;  // the channel's tint
    std::uint8_t v_;
};

}  // namespace tavi
