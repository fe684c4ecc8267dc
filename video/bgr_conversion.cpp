/*
 * Picks the converter for the requested colour form. The fast one takes separate plane pointers,
 * so the row lengths are passed too: `width` for Y, ChromaWidth(width) for U and V.
 */
#include "video/bgr_conversion.h"

#include "video/yuv420_layout.h"
#include "video/yuv_to_bgr_fast.h"
#include "video/yuv_to_bgr_table.h"

namespace tavi {

void ConvertToBgr24(const YuvPlanes& planes, int width, int height, BgrForm form,
                    const BgrRows& out) {
    if (form == BgrForm::kFast) {
        Yuv420ToBgr24Fast(BestSimdLevel(), planes.y, width, planes.u, planes.v, ChromaWidth(width),
                          out, width, height);
    } else {
        Yuv420ToBgr24(width, height, planes, out);
    }
}

}  // namespace tavi
