#pragma once
// The engine's store reader in the player: the CBasketManager it is handed, which must
// outlive it.

#include "playback/store_reader.h"

namespace tavi {

class CBasketManager;

class BasketReader final : public StoreReader {
public:
    explicit BasketReader(CBasketManager& store) : store_(store) {}

    bool IsPlayableFile(const std::string& path) override;
    bool OpenAt(DisplayTime time) override;
    bool OpenAtSecond(DisplayTime time) override;
    bool OpenFile(const std::string& path) override;
    void Close() override;
    bool ReadNext(FrameDescriptor& d) override;
    bool ReadNextKey(FrameDescriptor& d) override;
    bool ReadPrevKey(FrameDescriptor& d) override;
    std::vector<StoreGap> TakeGaps(bool includeOpen) override;

private:
    CBasketManager& store_;
};

}  // namespace tavi
