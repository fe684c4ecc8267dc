#include "store/store_format.h"

namespace tavi {

DataFileHeader DataFileHeader::Decode(const std::uint8_t* b) {
    DataFileHeader h;
    h.fileNumber = LoadU32(b + 4);
    for (int i = 0; i < kStoreChannels; ++i) {
        h.firstTime[i] = LoadU32(b + 20 + 8 * i);
        h.hasData[i] = LoadU32(b + 92 + 8 * i);
    }
    return h;
}

IndexFileHeader IndexFileHeader::Decode(const std::uint8_t* b) {
    IndexFileHeader h;
    h.entryCount = LoadU32(b + 8);
    for (int i = 0; i < kStoreChannels; ++i) h.firstTime[i] = LoadU32(b + 12 + 8 * i);
    return h;
}

FrameHeader FrameHeader::Decode(const std::uint8_t* b) {
    FrameHeader h;
    h.magic = LoadU32(b + 0);
    h.channel = LoadU32(b + 4);
    h.size = LoadU32(b + 8);
    h.time = LoadU32(b + 12);
    h.milliseconds = LoadU32(b + 16);
    h.frameType = LoadU32(b + 20);
    h.sideFlag = LoadU32(b + 28);
    h.enabledMask = LoadU32(b + 32);
    h.signalMask = LoadU32(b + 36);
    return h;
}

VideoHeader VideoHeader::Decode(const std::uint8_t* b) {
    VideoHeader h;
    h.eventFlags = LoadU32(b + 4);
    h.width = LoadI16(b + 8);
    h.height = LoadI16(b + 10);
    std::memcpy(h.caption, b + 12, sizeof h.caption);
    h.voltage = LoadU32(b + 36);
    return h;
}

SideData DecodeSideData(const std::uint8_t* b) {
    SideData s;
    s.gpsValid = b[17];
    s.speed = LoadU16(b + 18);
    LoadText(b + 20, 12, s.latitude);
    LoadText(b + 32, 12, s.longitude);
    LoadText(b + 44, 4, s.heading);
    s.accelX = LoadI32(b + 48);
    s.accelY = LoadI32(b + 52);
    s.accelZ = LoadI32(b + 56);
    return s;
}

IndexEntry IndexEntry::Decode(const std::uint8_t* b) {
    IndexEntry e;
    e.magic = LoadU32(b + 0);
    e.time = LoadU32(b + 4);
    e.milliseconds = LoadU32(b + 8);
    e.recordOffset = LoadU32(b + 12);
    e.channel = LoadU32(b + 16);
    e.width = LoadI16(b + 28);
    e.height = LoadI16(b + 30);
    return e;
}

}  // namespace tavi
