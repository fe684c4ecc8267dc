#pragma once
// The sound device behind the audio output: something that plays whole blocks of
// 16-bit PCM and hands each block back once it has consumed it. The output owns the
// block memory; a device only reads a block between Queue() and handing it back.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace tavi {

struct AudioFormat {
    int samplesPerSecond = 16000;
    int channels = 1;
    int bitsPerSample = 16;

    constexpr int BlockAlign() const { return channels * bitsPerSample / 8; }
    constexpr int BytesPerSecond() const { return BlockAlign() * samplesPerSecond; }
    bool operator==(const AudioFormat&) const = default;
};

class IAudioDevice {
public:
    // Called once per queued block, with the index given to Queue(), when the device no
    // longer needs the block's memory. It may run on the device's own thread or, for
    // devices that consume a block at once, inside Queue() itself.
    using BlockDone = std::function<void(int block)>;

    virtual ~IAudioDevice() = default;

    // Opens the device for `format`. On failure returns false and leaves a reason in
    // LastError().
    virtual bool Open(const AudioFormat& format, BlockDone onDone) = 0;
    // Queues `size` bytes at `data` behind the blocks already queued; blocks are played
    // and handed back in the order they were queued. False when the block cannot be
    // taken (then it is not handed back).
    virtual bool Queue(int block, const std::uint8_t* data, std::size_t size) = 0;
    // Stops playback and drops whatever is still queued. Once Close() returns, no
    // BlockDone call is running or will come. False when what was played could not be
    // completed (a file left unfinished); true when the device was not open.
    virtual bool Close() = 0;

    // A short, human-readable reason for the last failure.
    virtual std::string LastError() const = 0;
};

}  // namespace tavi
