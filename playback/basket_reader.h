#pragma once
// The engine's store reader in the player: the process-wide CBasketManager, looked up
// at every call. Without a CBasketManager every operation fails.

#include "playback/store_reader.h"

namespace tavi {

class BasketReader final : public StoreReader {
public:
    bool IsPlayableFile(const std::string& path) override;
    bool OpenAt(DisplayTime time) override;
    bool OpenFile(const std::string& path) override;
    void Close() override;
    bool ReadNext(FrameDescriptor& d) override;
    bool ReadNextKey(FrameDescriptor& d) override;
    bool ReadPrevKey(FrameDescriptor& d) override;
};

}  // namespace tavi
