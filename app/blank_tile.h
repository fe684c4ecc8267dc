#pragma once
// A channel tile that shows nothing: the decoders hand it their pictures and it keeps
// only the status flags. It stands where the drawing tiles go.

#include "playback/video_tile.h"

namespace tavi {

class CBlankTile final : public VideoTile {
public:
    bool PrepareBuffer(int, int) override { return true; }
    void NewPicture(const YuvPlanes&, const FrameDescriptor&) override {}
    void Place(const TileRect&) override {}
    void SetVisible(bool) override {}
    void Invalidate() override {}
    void MakeCaptureBitmap() override {}
};

}  // namespace tavi
