/*
 * DecodeFrame logs each record with the clock's tick, lets virtual time pass for the decode, and
 * then hands the tile an empty picture if Present and Signal are both non-zero. The tile keeps the
 * time stamps of its pictures, counts other calls and answers capture requests. Tile and decoder
 * each guard their log with their own mutex, so a test thread can read while another thread plays.
 */
#include "fake_channel.h"

#include <utility>

namespace tavi::test {

bool FakeTile::PrepareBuffer(int, int) { return true; }

void FakeTile::NewPicture(const YuvPlanes&, const FrameDescriptor& d) {
    std::lock_guard lock(mutex_);
    pictures_.push_back({d.seconds, d.milliseconds});
    // Clearing the pending flag keeps a later picture from answering the same capture request
    // again.
    if (CapturePending() != 0) {
        SetCapturePending(0);
        SetCaptureReady(1);
    }
}

void FakeTile::Place(const PixelRect& rect) {
    std::lock_guard lock(mutex_);
    rect_ = rect;
}

void FakeTile::SetVisible(bool visible) {
    std::lock_guard lock(mutex_);
    visible_ = visible;
}

void FakeTile::Invalidate() {
    std::lock_guard lock(mutex_);
    ++invalidations_;
}

void FakeTile::MakeCaptureBitmap() {
    std::lock_guard lock(mutex_);
    // Counted even when no request is pending.
    ++captures_;
    if (CapturePending() != 0) {
        SetCapturePending(0);
        SetCaptureReady(1);
    }
}

std::vector<FakeTile::Picture> FakeTile::Pictures() {
    std::lock_guard lock(mutex_);
    return pictures_;
}

int FakeTile::Invalidations() {
    std::lock_guard lock(mutex_);
    return invalidations_;
}

int FakeTile::Captures() {
    std::lock_guard lock(mutex_);
    return captures_;
}

bool FakeTile::Visible() {
    std::lock_guard lock(mutex_);
    return visible_;
}

PixelRect FakeTile::Rect() {
    std::lock_guard lock(mutex_);
    return rect_;
}

void FakeDecoder::DecodeFrame(const FrameDescriptor& d) {
    {
        // The lock ends before Spend and NewPicture, so TakeDecoded is not held up while a decode
        // takes its time.
        std::lock_guard lock(mutex_);
        // The tick is read before Spend: a record arriving at tick 100 with decodeMs_ 20 is logged
        // at 100, not 120.
        decoded_.push_back({d.seconds, d.milliseconds, d.frameType == 0, clock_.NowMs()});
    }
    if (decodeMs_ > 0) {
        // With any other kind of clock the decode time is ignored.
        if (auto* virtualClock = dynamic_cast<VirtualClock*>(&clock_))
            virtualClock->Spend(decodeMs_);
    }
    if (Present() != 0 && Signal() != 0) tile_.NewPicture(YuvPlanes{}, d);
}

std::vector<FakeDecoder::Decoded> FakeDecoder::TakeDecoded() {
    std::lock_guard lock(mutex_);
    return std::exchange(decoded_, {});
}

}  // namespace tavi::test
