#pragma once
// The store operations the engine uses. In the player they go to the CBasketManager
// the engine is handed (basket_reader.h); tests give scripted records.

#include <string>
#include <vector>

#include "store/display_time.h"
#include "store/frame_descriptor.h"
#include "store/store_gap.h"

namespace tavi {

class StoreReader {
public:
    virtual ~StoreReader() = default;

    virtual bool IsPlayableFile(const std::string& path) = 0;
    virtual bool OpenAt(DisplayTime time) = 0;
    // As OpenAt, to the second: at the key frames of that second (CBasketManager::
    // OpenAtSecond). A reader without key frames to place by opens as OpenAt does.
    virtual bool OpenAtSecond(DisplayTime time) { return OpenAt(time); }
    virtual bool OpenFile(const std::string& path) = 0;
    virtual void Close() = 0;
    virtual bool ReadNext(FrameDescriptor& d) = 0;
    virtual bool ReadNextKey(FrameDescriptor& d) = 0;
    virtual bool ReadPrevKey(FrameDescriptor& d) = 0;
    // What the reads passed over on a damaged card since the last call (CBasketManager::
    // TakeGaps); a reader of an undamaged recording has nothing to give.
    virtual std::vector<StoreGap> TakeGaps(bool /*includeOpen*/) { return {}; }
};

}  // namespace tavi
