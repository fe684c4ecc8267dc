#pragma once
// The container an exported clip is written in.

#include <optional>
#include <string>
#include <string_view>

namespace tavi {

enum class ClipContainer {
    Mp4,  // sound encoded to AAC, which every player opens
    Mkv,  // sound kept as the recorded mu-law bytes
};

inline const char* Extension(ClipContainer c) { return c == ClipContainer::Mp4 ? "mp4" : "mkv"; }
inline const char* MuxerName(ClipContainer c) {
    return c == ClipContainer::Mp4 ? "mp4" : "matroska";
}

inline std::optional<ClipContainer> ParseContainer(std::string_view text) {
    if (text == "mp4") return ClipContainer::Mp4;
    if (text == "mkv") return ClipContainer::Mkv;
    return std::nullopt;
}

}  // namespace tavi
