/*
 * Cuts an access unit into its NAL units without copying: the returned spans point into the
 * caller's buffer, which must outlive them. ParameterSets builds on the Annex B split and returns
 * bytes of its own.
 */
#include "export/h264_nal_units.h"

namespace tavi {

std::vector<NalUnit> SplitAnnexB(std::span<const std::uint8_t> data) {
    std::vector<NalUnit> units;
    const std::size_t n = data.size();
    std::size_t begin = 0;  // first byte of the current unit; 0 while none has started
    bool inUnit = false;
    for (std::size_t i = 0; i + 2 < n;) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            if (inUnit) {
                std::size_t end = i;
                // In 00 00 01 67 00 00 00 01 68 the second match is at index 5, so the zero at
                // index 4 is taken off and the unit is just 67. Two start codes in a row give an
                // empty unit, for which NalType returns -1.
                if (end > begin && data[end - 1] == 0) --end;  // the 4-byte code's leading zero
                units.push_back(data.subspan(begin, end - begin));
            }
            i += 3;
            begin = i;
            inUnit = true;
        } else {
            ++i;
        }
    }
    if (inUnit && begin < n) units.push_back(data.subspan(begin));
    return units;
}

std::vector<NalUnit> SplitLengthPrefixed(std::span<const std::uint8_t> data) {
    std::vector<NalUnit> units;
    for (std::size_t at = 0; at < data.size();) {
        // A cut-off length field discards the units found so far too; the result is all units or
        // none.
        if (data.size() - at < 4) return {};
        const std::size_t length = (std::size_t(data[at]) << 24) |
                                   (std::size_t(data[at + 1]) << 16) |
                                   (std::size_t(data[at + 2]) << 8) | data[at + 3];
        at += 4;
        // Compared with the bytes left, since at + length could overflow where size_t has 32 bits.
        if (length > data.size() - at) return {};
        units.push_back(data.subspan(at, length));
        at += length;
    }
    return units;
}

std::vector<std::uint8_t> ParameterSets(std::span<const std::uint8_t> annexB) {
    std::vector<std::uint8_t> sets;
    for (const NalUnit unit : SplitAnnexB(annexB)) {
        const int type = NalType(unit);
        if (type != 7 && type != 8) continue;  // 7: sequence, 8: picture parameter set
        sets.insert(sets.end(), {0, 0, 0, 1});
        sets.insert(sets.end(), unit.begin(), unit.end());
    }
    return sets;
}

}  // namespace tavi
