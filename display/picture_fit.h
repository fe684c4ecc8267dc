#pragma once
// Where a picture goes in a tile: as large as the tile allows with the picture's own
// shape, centred, the rest left to the tile's background; or, when asked, stretched
// over the whole tile.

#include "base/rect.h"

namespace tavi {

// The box for a pictureWidth x pictureHeight picture in a tileWidth x tileHeight tile.
// A size that is not positive gives the whole tile.
inline PixelRect FitPicture(int pictureWidth, int pictureHeight, int tileWidth, int tileHeight,
                            bool stretch) {
    const PixelRect whole{0, 0, tileWidth, tileHeight};
    if (stretch || pictureWidth <= 0 || pictureHeight <= 0 || tileWidth <= 0 || tileHeight <= 0)
        return whole;
    // Compare the shapes in 64 bits: pictureWidth / pictureHeight against tileWidth / tileHeight.
    const long long wide = 1LL * pictureWidth * tileHeight;
    const long long tall = 1LL * pictureHeight * tileWidth;
    if (wide == tall) return whole;
    if (wide > tall) {
        // Wider than the tile: full width, bars above and below.
        int height = int((1LL * tileWidth * pictureHeight + pictureWidth / 2) / pictureWidth);
        if (height < 1) height = 1;
        return {0, (tileHeight - height) / 2, tileWidth, height};
    }
    int width = int((1LL * tileHeight * pictureWidth + pictureHeight / 2) / pictureHeight);
    if (width < 1) width = 1;
    return {(tileWidth - width) / 2, 0, width, tileHeight};
}

}  // namespace tavi
