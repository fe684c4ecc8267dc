#pragma once
// The side data of a key frame: position, speed, heading and acceleration as the
// recorder wrote them beside the picture. store/ decodes it (DecodeSideData); the
// engine, the panels, the captures and the exports pass it on. Texts are always
// terminated.

#include <cstdint>

namespace tavi {

struct SideData {
    std::uint8_t gpsValid = 0;
    std::uint16_t speed = 0;  // km/h
    char latitude[12]{};      // ddmm.mmmm, negative for south
    char longitude[12]{};     // dddmm.mmmm, negative for west
    char heading[4]{};        // degrees
    std::int32_t accelX = 0;
    std::int32_t accelY = 0;
    std::int32_t accelZ = 0;
};

}  // namespace tavi
