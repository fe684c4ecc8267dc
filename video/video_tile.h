#pragma once
// One channel's video tile as the engine sees it. The window side implements it (a
// widget that converts and draws the pictures); tools and tests implement it headless.
//
// Threads: the decoder calls PrepareBuffer and NewPicture on the play thread; the
// controller calls SetVisible and the flag setters on the command thread, and
// the channel status (enabled, signal, shown) and MakeCaptureBitmap on the play thread
// too. An implementation guards its own picture data with its own lock and never waits
// for the user-interface thread. The status flags live here, as atomics, because both
// threads write them and the tile reads them when it paints.

#include <atomic>
#include <cstdint>

#include "base/yuv_planes.h"
#include "store/frame_descriptor.h"

namespace tavi {

class VideoTile {
public:
    virtual ~VideoTile() = default;

    // --- from the channel decoder (play thread) ---------------------------------------
    // Pictures of the channel are now width x height: re-prepare the conversion buffer.
    // False when it cannot be allocated; the tile then skips drawing until the next call.
    virtual bool PrepareBuffer(int width, int height) = 0;

    // A decoded picture: packed planes of d.width x d.height, valid until the decoder's
    // next picture. The tile takes `seconds`, `caption` and `voltage` from the descriptor
    // for its on-screen texts, completes a pending capture from the picture, and
    // presents it.
    virtual void NewPicture(const YuvPlanes& planes, const FrameDescriptor& d) = 0;

    // --- from the controller ---------------------------------------------------------
    // Shows or hides the tile (where it goes is the display's business).
    virtual void SetVisible(bool visible) = 0;
    // Asks for a repaint (which shows "DISABLED" or "NO SIGNAL" when the flags say so).
    virtual void Invalidate() = 0;
    // Takes the still picture for a pending capture from the last picture now (used
    // while nothing new will arrive, for example when paused).
    virtual void MakeCaptureBitmap() = 0;

    // --- status flags ----------------------------------------------------------------
    // enabled and signal hold the channel's bit of the descriptor's masks (non-zero
    // means yes); shown is non-zero while the tile is on screen and showing pictures.
    std::uint32_t Enabled() const { return enabled_.load(); }
    void SetEnabled(std::uint32_t v) { enabled_.store(v); }
    std::uint32_t Signal() const { return signal_.load(); }
    void SetSignal(std::uint32_t v) { signal_.store(v); }
    std::uint32_t Shown() const { return shown_.load(); }
    void SetShown(std::uint32_t v) { shown_.store(v); }
    // Capture hand-shake: the controller sets pending and clears ready; the tile clears
    // pending and sets ready once the still picture is there.
    std::uint32_t CapturePending() const { return capturePending_.load(); }
    void SetCapturePending(std::uint32_t v) { capturePending_.store(v); }
    std::uint32_t CaptureReady() const { return captureReady_.load(); }
    void SetCaptureReady(std::uint32_t v) { captureReady_.store(v); }

protected:
    std::atomic<std::uint32_t> enabled_{1};
    std::atomic<std::uint32_t> signal_{1};
    std::atomic<std::uint32_t> shown_{0};
    std::atomic<std::uint32_t> capturePending_{0};
    std::atomic<std::uint32_t> captureReady_{0};
};

}  // namespace tavi
