#pragma once
// A still picture taken from a channel for image capture, with the recording time of
// the picture it was taken from.

#include <QImage>

#include "store/display_time.h"

namespace tavi {

struct StillPicture {
    QImage image;  // top row first
    DisplayTime time = 0;
};

}  // namespace tavi
