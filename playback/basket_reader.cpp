#include "playback/basket_reader.h"

#include "store/basket_manager.h"

namespace tavi {

bool BasketReader::IsPlayableFile(const std::string& path) {
    return CBasketManager::IsPlayableFile(path);
}

bool BasketReader::OpenAt(DisplayTime time) {
    CBasketManager* store = CBasketManager::Instance();
    return store != nullptr && store->OpenAt(time);
}

bool BasketReader::OpenFile(const std::string& path) {
    CBasketManager* store = CBasketManager::Instance();
    return store != nullptr && store->OpenFile(path);
}

void BasketReader::Close() {
    if (CBasketManager* store = CBasketManager::Instance()) store->Close();
}

bool BasketReader::ReadNext(FrameDescriptor& d) {
    CBasketManager* store = CBasketManager::Instance();
    return store != nullptr && store->ReadNext(d);
}

bool BasketReader::ReadNextKey(FrameDescriptor& d) {
    CBasketManager* store = CBasketManager::Instance();
    return store != nullptr && store->ReadNextKey(d);
}

bool BasketReader::ReadPrevKey(FrameDescriptor& d) {
    CBasketManager* store = CBasketManager::Instance();
    return store != nullptr && store->ReadPrevKey(d);
}

}  // namespace tavi
