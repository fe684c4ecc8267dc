/*
 * Forwards each store reader call to the one CBasketManager it refers to and keeps no state of its
 * own.
 */
#include "playback/basket_reader.h"

#include "store/basket_manager.h"

namespace tavi {

bool BasketReader::IsPlayableFile(const std::string& path) {
    // A static call that does not need store_, so PlayFile can refuse a path before it stops the
    // running playback.
    return CBasketManager::IsPlayableFile(path);
}

bool BasketReader::OpenAt(DisplayTime time) { return store_.OpenAt(time); }

bool BasketReader::OpenAtSecond(DisplayTime time) { return store_.OpenAtSecond(time); }

bool BasketReader::OpenFile(const std::string& path) { return store_.OpenFile(path); }

void BasketReader::Close() { store_.Close(); }

bool BasketReader::ReadNext(FrameDescriptor& d) { return store_.ReadNext(d); }

bool BasketReader::ReadNextKey(FrameDescriptor& d) { return store_.ReadNextKey(d); }

bool BasketReader::ReadPrevKey(FrameDescriptor& d) { return store_.ReadPrevKey(d); }

std::vector<StoreGap> BasketReader::TakeGaps(bool includeOpen) {
    return store_.TakeGaps(includeOpen);
}

}  // namespace tavi
