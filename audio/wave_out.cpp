/*
 * Cuts a byte stream into fixed-size blocks and feeds them to a device as a ring. Write() fills
 * the block at current_, Send() queues it, and OnBlockDone() frees it, possibly on the device's
 * thread. lock_ guards the counts and flags, and changed_ wakes waiting writers and Close().
 * Queue() and Close() on the device are called with lock_ released, because a hand-back needs that
 * lock. Closing stops the writers, sends the partial block and drains the ring before the device
 * is closed.
 */
#include "audio/wave_out.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace tavi {

// One slot of the ring. While queued is true the device may read data, so the bytes must stay
// unchanged.
struct CWaveOut::Block {
    std::uint8_t data[kBlockSize];
    std::size_t filled;
    bool queued;
};

namespace {

// A device that stops handing blocks back must not hold Close() for ever: allow the
// queued sound's playing time and this much more.
constexpr std::chrono::milliseconds kDrainMargin{1000};

constexpr const char* kUnavailable =
    "Audio output unavailable (%s); playback goes on without sound.\n";
constexpr const char* kRefused =
    "Audio output failed (%s); sound the device does not take is dropped.\n";

constexpr const char* kUnfinished = "Audio output could not be finished (%s).\n";

void Report(const char* format, const std::string& reason) {
    std::fprintf(stderr, format, reason.empty() ? "no reason given" : reason.c_str());
}

constexpr std::chrono::milliseconds BlockPlayingTime() {
    // Multiplying by 1000 first keeps the division from losing whole milliseconds: 3200 bytes at
    // 32000 bytes per second give 100 ms.
    return std::chrono::milliseconds(CWaveOut::kBlockSize * 1000 /
                                     CWaveOut::kOutputFormat.BytesPerSecond());
}

}  // namespace

CWaveOut::CWaveOut(std::unique_ptr<IAudioDevice> device) : device_(std::move(device)) {}

CWaveOut::~CWaveOut() { Close(); }

bool CWaveOut::Open() {
    {
        std::lock_guard lk(lock_);
        if (blocks_) {
            return true;
        }
    }
    // A null device means silent output, so nothing is reported.
    if (!device_) {
        return false;
    }
    // Value-initialised: every block starts empty and not queued.
    std::unique_ptr<Block[]> blocks(new (std::nothrow) Block[kBlockCount]());
    if (!blocks) {
        Report(kUnavailable, "no memory for the sound blocks");
        return false;
    }
    if (!device_->Open(kOutputFormat, [this](int block) { OnBlockDone(block); })) {
        Report(kUnavailable, device_->LastError());
        return false;
    }
    std::lock_guard lk(lock_);
    blocks_ = std::move(blocks);
    freeCount_ = kBlockCount;
    current_ = 0;
    closing_ = false;
    refusalReported_ = false;
    return true;
}

bool CWaveOut::IsOpen() const {
    std::lock_guard lk(lock_);
    return blocks_ != nullptr && !closing_;
}

int CWaveOut::FreeCount() const {
    std::lock_guard lk(lock_);
    return freeCount_;
}

bool CWaveOut::Write(const std::uint8_t* data, std::size_t length) {
    {
        std::lock_guard lk(lock_);
        if (!blocks_ || closing_ || (data == nullptr && length > 0)) {
            return false;
        }
        // Keeps Close() from freeing blocks_ while this call uses them without the lock.
        ++activeWriters_;
    }
    bool written = true;
    while (length > 0) {
        Block& block = blocks_[current_];
        const std::size_t room = kBlockSize - block.filled;
        // Strictly less, so a block that becomes exactly full is sent now: with 10 bytes of room,
        // 9 are stored and 10 trigger a send.
        if (length < room) {
            std::memcpy(block.data + block.filled, data, length);
            block.filled += length;
            break;
        }
        std::memcpy(block.data + block.filled, data, room);
        data += room;
        length -= room;
        // On refusal the rest of this call's data is dropped and current_ stays where it is.
        if (!Send(current_, kBlockSize)) {
            written = false;
            break;
        }
        // The next block in the ring is the oldest one sent; it is still with the
        // device exactly when no block is free. Wait for it to come back.
        std::unique_lock lk(lock_);
        const int next = (current_ + 1) % kBlockCount;
        changed_.wait(lk, [&] { return !blocks_[next].queued || closing_; });
        if (closing_) {
            written = false;
            break;
        }
        current_ = next;
        blocks_[next].filled = 0;
    }
    std::lock_guard lk(lock_);
    --activeWriters_;
    changed_.notify_all();
    return written;
}

bool CWaveOut::Send(int index, std::size_t size) {
    Block& block = blocks_[index];
    {
        // Counted as queued before the device sees it: a device may hand it back at once.
        std::lock_guard lk(lock_);
        block.queued = true;
        --freeCount_;
    }
    if (device_->Queue(index, block.data, size)) {
        return true;
    }
    std::unique_lock lk(lock_);
    // A refused block is never handed back, so its count is undone here.
    block.queued = false;
    block.filled = 0;
    ++freeCount_;
    changed_.notify_all();
    if (!refusalReported_) {
        refusalReported_ = true;
        lk.unlock();
        Report(kRefused, device_->LastError());
    }
    return false;
}

void CWaveOut::OnBlockDone(int index) {
    std::lock_guard lk(lock_);
    // Ignoring an unqueued block keeps a repeated hand-back from raising freeCount_ above
    // kBlockCount.
    if (!blocks_ || index < 0 || index >= kBlockCount || !blocks_[index].queued) {
        return;
    }
    blocks_[index].queued = false;
    ++freeCount_;
    changed_.notify_all();
}

void CWaveOut::Close() {
    std::unique_lock lk(lock_);
    if (!blocks_ || closing_) {
        return;
    }
    // Set before waiting: new writers are turned away and blocked ones give up, so activeWriters_
    // can only fall.
    closing_ = true;
    changed_.notify_all();
    changed_.wait(lk, [&] { return activeWriters_ == 0; });

    // The tail of the sound would otherwise be lost.
    const int current = current_;
    if (!blocks_[current].queued && blocks_[current].filled > 0) {
        const std::size_t filled = blocks_[current].filled;
        // Send() takes lock_ itself. closing_ stays true meanwhile, so no writer or second Close()
        // gets in.
        lk.unlock();
        Send(current, filled);
        lk.lock();
    }
    // The wait grows with the blocks still out: three of 100 ms allow 300 + 1000 = 1300 ms.
    const auto deadline = std::chrono::steady_clock::now() +
                          (kBlockCount - freeCount_) * BlockPlayingTime() + kDrainMargin;
    changed_.wait_until(lk, deadline, [&] { return freeCount_ == kBlockCount; });

    lk.unlock();
    if (!device_->Close()) {  // no block comes back after this
        Report(kUnfinished, device_->LastError());
    }
    lk.lock();
    // Freed only now, because the device may read queued blocks until its Close() returns.
    blocks_.reset();
    freeCount_ = kBlockCount;
    current_ = 0;
    closing_ = false;
}

}  // namespace tavi
