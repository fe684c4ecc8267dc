#pragma once
// The packed bitmap of a captured picture: 24 bits per pixel, the depth the tiles
// capture in.

#include <QImage>

#include <optional>

#include "capture/packed_dib.h"

namespace tavi {

// Empty when the picture is null or memory is short.
std::optional<PackedDib> MakeDib(const QImage& picture);

}  // namespace tavi
