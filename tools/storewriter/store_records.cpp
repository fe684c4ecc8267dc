/*
 * Lays out the headers, side data and index entries of a store as little-endian bytes at fixed
 * offsets. The two header functions return a new buffer without the payload, of which they need
 * only the size; the other two fill a block the caller provides. Bytes that no field covers stay
 * zero.
 */
#include "tools/storewriter/store_records.h"

#include <cstring>
#include <string_view>

#include "tools/storewriter/little_endian.h"

namespace tavi {

std::vector<std::uint8_t> EncodeVideoHeaders(const VideoRecord& r, std::uint32_t payloadSize) {
    // The side-data block takes up room only when the record has side data, so the length of the
    // result varies.
    std::vector<std::uint8_t> out(
        kFrameHeaderSize + kVideoHeaderSize + (r.sideData ? kSideDataSize : 0), 0);
    std::uint8_t* f = out.data();
    StoreU32(f + 0, r.magic);
    StoreU32(f + 4, r.channel);
    // A set sizeField replaces the real payload size, so a record can claim a length it does not
    // have.
    StoreU32(f + 8, r.sizeField.value_or(payloadSize));
    StoreU32(f + 12, r.time);
    StoreU32(f + 16, r.milliseconds);
    StoreU32(f + 20, r.frameType);
    StoreU32(f + 28, r.EffectiveSideFlag());
    StoreU32(f + 32, r.enabledMask);
    StoreU32(f + 36, r.signalMask);

    std::uint8_t* v = f + kFrameHeaderSize;
    StoreU32(v + 4, r.eventFlags);
    StoreI16(v + 8, r.width);
    StoreI16(v + 10, r.height);
    StoreText(v + 12, 16, r.caption);
    StoreU32(v + 28, r.keyTag);
    StoreU32(v + 36, r.voltage);

    if (r.sideData) EncodeSideData(*r.sideData, v + kVideoHeaderSize);
    return out;
}

std::vector<std::uint8_t> EncodeAudioHeaders(const AudioRecord& r, std::uint32_t payloadSize) {
    std::vector<std::uint8_t> out(kFrameHeaderSize + kAudioHeaderSize, 0);
    StoreU32(out.data() + 0, r.magic);
    StoreU32(out.data() + 4, r.channel);
    StoreU32(out.data() + 8, r.sizeField.value_or(payloadSize));
    StoreU32(out.data() + 12, r.time);
    StoreU32(out.data() + 16, r.milliseconds);
    return out;
}

namespace {
// The text arrays of SideData need not be terminated when a caller fills them whole.
template <std::size_t N>
std::string_view Bounded(const char (&text)[N]) {
    // Stops at N when no zero is found, so a 12-character latitude filling its array is read whole
    // and not beyond.
    return std::string_view(text, ::strnlen(text, N));
}
}  // namespace

void EncodeSideData(const SideData& s, std::uint8_t* out) {
    // The caller's block must hold kSideDataSize bytes; clearing it first keeps old contents out
    // of the gaps, such as bytes 0 to 16.
    std::memset(out, 0, kSideDataSize);
    out[17] = s.gpsValid;
    StoreU16(out + 18, s.speed);
    StoreText(out + 20, 12, Bounded(s.latitude));
    StoreText(out + 32, 12, Bounded(s.longitude));
    StoreText(out + 44, 4, Bounded(s.heading));
    StoreI32(out + 48, s.accelX);
    StoreI32(out + 52, s.accelY);
    StoreI32(out + 56, s.accelZ);
}

// Needs kIndexEntrySize writable bytes at out. Bytes 20 to 27 belong to no field here and stay
// zero.
void EncodeIndexEntry(const IndexRecord& e, std::uint8_t* out) {
    std::memset(out, 0, kIndexEntrySize);
    StoreU32(out + 0, e.magic);
    StoreU32(out + 4, e.time);
    StoreU32(out + 8, e.milliseconds);
    StoreU32(out + 12, e.recordOffset);
    StoreU32(out + 16, e.channel);
    StoreI16(out + 28, e.width);
    StoreI16(out + 30, e.height);
    StoreU32(out + 32, e.keyTag);
}

}  // namespace tavi
