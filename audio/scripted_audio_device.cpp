/*
 * Records queued bytes and block indices, and calls the owner's callback either inside Queue() or
 * later from ReturnOldest(). lock_ guards the state, while returnLock_ spans a whole hand-back in
 * ReturnOldest() so that Close() has to wait for it. Where both are needed, returnLock_ is taken
 * first. The callback runs without lock_, so it may use the getters.
 */
#include "audio/scripted_audio_device.h"

namespace tavi {

ScriptedAudioDevice::ScriptedAudioDevice(Mode mode) : mode_(mode) {}

void ScriptedAudioDevice::FailOpen(std::string reason) {
    std::lock_guard lk(lock_);
    failOpen_ = true;
    failReason_ = std::move(reason);
}

bool ScriptedAudioDevice::Open(const AudioFormat& format, BlockDone onDone) {
    std::lock_guard lk(lock_);
    if (failOpen_) {
        // The failure is used up here, so the next attempt can succeed.
        failOpen_ = false;
        lastError_ = failReason_;
        return false;
    }
    if (open_) {
        lastError_ = "already open";
        return false;
    }
    open_ = true;
    format_ = format;
    onDone_ = std::move(onDone);
    return true;
}

bool ScriptedAudioDevice::Queue(int block, const std::uint8_t* data, std::size_t size) {
    {
        std::lock_guard lk(lock_);
        if (!open_) {
            lastError_ = "not open";
            return false;
        }
        received_.insert(received_.end(), data, data + size);
        queuedBlocks_.push_back(block);
        if (mode_ == Mode::Hold) {
            held_.push_back(block);
            heldChanged_.notify_all();
            return true;
        }
    }
    onDone_(block);
    return true;
}

bool ScriptedAudioDevice::Close() {
    std::lock_guard returning(returnLock_);
    std::lock_guard lk(lock_);
    open_ = false;
    // Held blocks are dropped without a hand-back. The recorded bytes and indices stay readable,
    // and a later Open() adds to them.
    held_.clear();
    heldChanged_.notify_all();
    return true;
}

std::string ScriptedAudioDevice::LastError() const {
    std::lock_guard lk(lock_);
    return lastError_;
}

bool ScriptedAudioDevice::ReturnOldest() {
    // Held through the hand-back so that Close() cannot return while it runs.
    std::lock_guard returning(returnLock_);
    int block;
    BlockDone onDone;
    {
        std::lock_guard lk(lock_);
        if (!open_ || held_.empty()) {
            return false;
        }
        block = held_.front();
        held_.pop_front();
        onDone = onDone_;
        heldChanged_.notify_all();
    }
    // The callback must not call Close() or ReturnOldest(): returnLock_ is already held and is not
    // recursive.
    onDone(block);
    return true;
}

void ScriptedAudioDevice::ReleaseAll() {
    {
        std::lock_guard lk(lock_);
        // The mode changes first: a block queued during the loop then goes back from Queue()
        // instead of joining held_, so the loop can run dry.
        mode_ = Mode::ReturnAtOnce;
    }
    while (ReturnOldest()) {
    }
}

void ScriptedAudioDevice::WaitUntilHeld(std::size_t count) {
    std::unique_lock lk(lock_);
    heldChanged_.wait(lk, [&] { return held_.size() >= count; });
}

std::size_t ScriptedAudioDevice::HeldCount() const {
    std::lock_guard lk(lock_);
    return held_.size();
}

bool ScriptedAudioDevice::IsOpen() const {
    std::lock_guard lk(lock_);
    return open_;
}

AudioFormat ScriptedAudioDevice::OpenedFormat() const {
    std::lock_guard lk(lock_);
    return format_;
}

std::vector<std::uint8_t> ScriptedAudioDevice::Received() const {
    std::lock_guard lk(lock_);
    return received_;
}

std::vector<int> ScriptedAudioDevice::QueuedBlocks() const {
    std::lock_guard lk(lock_);
    return queuedBlocks_;
}

}  // namespace tavi
