#pragma once
// The audio output: a ring of four fixed-size blocks of 16-bit PCM in front of a sound
// device. Write() fills the current block and hands it to the device only when it is
// full; while all four blocks are with the device the writer waits, so a writer that
// feeds sound continuously is held to the sound's real-time pace.
//
// One writer thread calls Write(); Open() and Close() come from one other thread (or
// the same one), and Close() may run while the writer waits.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "audio/audio_device.h"

namespace tavi {

class CWaveOut {
public:
    static constexpr int kBlockCount = 4;
    static constexpr std::size_t kBlockSize = 8192;  // 256 ms of sound
    static constexpr AudioFormat kOutputFormat{16000, 1, 16};

    // `device` may be null: the output then never opens and stays silent (no sound was
    // asked for, so nothing is reported).
    explicit CWaveOut(std::unique_ptr<IAudioDevice> device);
    virtual ~CWaveOut();  // closes
    CWaveOut(const CWaveOut&) = delete;
    CWaveOut& operator=(const CWaveOut&) = delete;

    // Opens the device and allocates the blocks; true when already open. When the
    // device cannot be opened this writes one sentence to stderr and returns false;
    // every Write() then fails at once.
    bool Open();
    bool IsOpen() const;

    // Queues `length` bytes of PCM. Any length is accepted: what fills the current block
    // sends it to the device and the rest goes on into the next blocks; a remainder that
    // does not fill a block waits in it for the next Write(). Returns false at once when
    // the output is not open, and false when it was closed while this call waited for a
    // free block or the device refused a block.
    bool Write(const std::uint8_t* data, std::size_t length);

    // Sends a partly filled block, lets the queued blocks play out (bounded by their
    // playing time plus a margin, for a device that stops returning blocks), closes the
    // device and frees the blocks. A Write() waiting for a free block returns first.
    // Harmless when not open.
    void Close();

    // Blocks not queued on the device: kBlockCount when idle.
    int FreeCount() const;

private:
    struct Block;

    void OnBlockDone(int block);
    // Hands block `index` with its first `size` bytes to the device; on refusal the
    // block's bytes are dropped and it is free again.
    bool Send(int index, std::size_t size);

    std::unique_ptr<IAudioDevice> device_;

    mutable std::mutex lock_;
    std::condition_variable changed_;  // a block came back, a writer left, or closing
    // Allocated while open. A block's bytes and fill count belong to the writer while
    // the block is not queued and to the device while it is; `queued` is under lock_.
    std::unique_ptr<Block[]> blocks_;
    int freeCount_ = kBlockCount;   // under lock_
    int current_ = 0;               // the block being filled; changed under lock_
    bool closing_ = false;          // under lock_
    int activeWriters_ = 0;         // under lock_
    bool refusalReported_ = false;  // under lock_
};

}  // namespace tavi
