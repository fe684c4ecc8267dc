#pragma once
// Every side-data block and every change of a channel's event word, with its record
// time, as CSV. Positions are given both as recorded and in decimal degrees; a block
// without a GPS fix is marked and has no decimal position.

#include <array>
#include <cstdint>
#include <string>

#include "store/display_time.h"
#include "store/store_format.h"

namespace tavi {

class TelemetryCsvWriter {
public:
    TelemetryCsvWriter();

    void AddSideData(DisplayTime seconds, std::uint32_t milliseconds, std::uint32_t channel,
                     const SideData& block);
    // Writes a row when the channel's event word differs from its previous one (the
    // first word of each channel always gives a row).
    void AddEventWord(DisplayTime seconds, std::uint32_t milliseconds, std::uint32_t channel,
                      std::uint32_t word);

    std::size_t Rows() const { return rows_; }
    const std::string& Text() const { return text_; }

private:
    void Begin(DisplayTime seconds, std::uint32_t milliseconds, std::uint32_t channel,
               const char* kind);

    std::string text_;
    std::size_t rows_ = 0;
    std::array<std::int64_t, kStoreChannels> lastWord_;
};

// Names of the event bits set in a word, joined by '|' ("Always|Emergency").
std::string EventNames(std::uint32_t word);

}  // namespace tavi
