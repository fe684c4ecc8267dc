#pragma once
// A sound device driven by its user, for tests and headless runs: it keeps a copy of
// every block it is given and either hands each block back at once or holds the blocks
// until ReturnOldest() is called, from any thread, in the device thread's place. Open()
// can be made to fail.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "audio/audio_device.h"

namespace tavi {

class ScriptedAudioDevice final : public IAudioDevice {
public:
    enum class Mode { ReturnAtOnce, Hold };

    explicit ScriptedAudioDevice(Mode mode = Mode::ReturnAtOnce);

    // The next Open() fails, with `reason` as LastError().
    void FailOpen(std::string reason);

    bool Open(const AudioFormat& format, BlockDone onDone) override;
    bool Queue(int block, const std::uint8_t* data, std::size_t size) override;
    bool Close() override;
    std::string LastError() const override;

    // Hands the oldest held block back; false when none is held or the device is closed.
    bool ReturnOldest();
    // Hands every held block back and, from now on, every new block at once.
    void ReleaseAll();
    // Waits until at least `count` blocks are held.
    void WaitUntilHeld(std::size_t count);

    std::size_t HeldCount() const;
    bool IsOpen() const;
    AudioFormat OpenedFormat() const;
    // Every byte queued so far, in queue order.
    std::vector<std::uint8_t> Received() const;
    // The block indices queued so far, in queue order.
    std::vector<int> QueuedBlocks() const;

private:
    Mode mode_;  // under lock_
    std::mutex returnLock_;
    mutable std::mutex lock_;
    std::condition_variable heldChanged_;
    BlockDone onDone_;
    bool open_ = false;
    bool failOpen_ = false;
    std::string failReason_;
    std::string lastError_;
    AudioFormat format_;
    std::deque<int> held_;
    std::vector<std::uint8_t> received_;
    std::vector<int> queuedBlocks_;
};

}  // namespace tavi
