#pragma once
// The main window's store queries answered by the process's one store reader, which
// the program owns and the playback engine reads from too.

#include "store/basket_manager.h"
#include "store/store_catalogue.h"

namespace tavi {

class CStoreReaderCatalogue : public IStoreCatalogue {
public:
    // The reader must outlive this object.
    explicit CStoreReaderCatalogue(CBasketManager& reader) : reader_(reader) {}

    bool SetRoot(const std::string& folder) override { return reader_.SetRoot(folder); }
    DisplayTime LatestStartTime() const override { return reader_.LatestStartTime(); }
    bool GetMonthDays(DisplayTime time, std::uint8_t flags[31]) const override {
        return reader_.GetMonthDays(time, flags);
    }
    bool LoadDay(DisplayTime time, std::uint8_t* masks, std::uint8_t* daySlots) const override {
        return reader_.LoadDay(time, masks, daySlots);
    }

private:
    CBasketManager& reader_;
};

}  // namespace tavi
