#pragma once
// One camera channel's H.264 decoder. It decodes every record the play thread hands
// it, keeps the last picture in three packed 4:2:0 planes and gives it, with the
// record's descriptor, to the channel's tile while the channel is on screen and has a
// signal. It draws nothing itself. The planes it hands on carry an owner, so the tile
// may keep the picture without copying it: the decoder's own picture where its rows are
// already packed (a reference-counted frame the decoder never writes again), otherwise
// a packed copy.
//
// The decoder context is opened once and never flushed or reset: after a seek, a
// change of direction or a new recording it simply goes on with the next payload,
// which is a key frame wherever playback (re)starts.

#include <cstdint>
#include <string>
#include <vector>

#include "base/yuv_planes.h"
#include "store/frame_descriptor.h"
#include "video/channel_decoder.h"
#include "video/plane_pool.h"
#include "video/video_tile.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace tavi {

class COneChWnd final : public ChannelDecoder {
public:
    // The largest picture the plane buffers hold: 1280 x 720.
    static constexpr int kMaxPixels = 921'600;

    // The tile must outlive the decoder.
    COneChWnd(int channelIndex, VideoTile& tile);
    ~COneChWnd() override;
    COneChWnd(const COneChWnd&) = delete;
    COneChWnd& operator=(const COneChWnd&) = delete;

    // False when libavcodec could not give an H.264 decoder; OpenError says why. A
    // decoder that is not open still follows size changes but shows no pictures.
    bool IsOpen() const { return context_ != nullptr; }
    const std::string& OpenError() const { return openError_; }

    // A record whose size exceeds kMaxPixels is passed over whole.
    void DecodeFrame(const FrameDescriptor& d) override;
    VideoTile& Tile() override { return tile_; }

    int ChannelIndex() const { return channelIndex_; }
    // Size of the last frame seen (from its descriptor).
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    void OpenDecoder();
    void CloseDecoder();
    bool ReceivePicture();
    // Hands on the decoder's own planes, kept by a reference to the picture, when they
    // already have the packed layout and the descriptor's size; false otherwise.
    bool ShareDecodedPlanes();
    bool CopyPlanes();

    int channelIndex_;
    VideoTile& tile_;
    AVCodecContext* context_ = nullptr;
    AVFrame* picture_ = nullptr;   // the last picture the decoder gave
    AVFrame* received_ = nullptr;  // the picture being received
    AVPacket* packet_ = nullptr;
    std::string openError_;
    // The payload with the zeroed padding the decoder's bit readers may read past its end.
    std::vector<std::uint8_t> payload_;
    // The last picture handed on, in a pool buffer the tile may keep; the next picture
    // goes into another buffer while the tile still holds this one.
    PlanePool planePool_;
    YuvPlanes planes_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace tavi
