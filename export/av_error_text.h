#pragma once
// FFmpeg's text for one of its error codes.

#include <string>

namespace tavi {

std::string AvErrorText(int code);

}  // namespace tavi
