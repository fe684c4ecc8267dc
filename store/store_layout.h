#pragma once
// Where a recording store keeps its files, in one place: every program, dialog and core
// asks here for the names of the marker, the day maps and the file pairs, whether a
// folder is a store, and which pairs a folder or a day map names.
//
//   STORE/bktmgr.udf               the marker: a folder holding it is a store
//   STORE/NNNNNNNN.bkt, .idx       file pair N (data, index), eight or more digits
//   STORE/rdb/YYYYMMDD             the day map of a day of the recorder's wall clock

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "store/display_time.h"

namespace tavi {

inline constexpr char kStoreMarkerName[] = "bktmgr.udf";
inline constexpr char kDayMapFolderName[] = "rdb";
// The ending of a data file's name, which is how a data file handed over alone is told
// from other files.
inline constexpr char kDataFileEnding[] = "bkt";

// "00000001.bkt" and "00000001.idx": the names of file pair n.
std::string DataFileName(std::uint32_t n);
std::string IndexFileName(std::uint32_t n);
// The index file's path of a data file's path: every ".bkt" is replaced, folder names
// included, as index files are named exactly like their data files.
std::string IndexPathFor(const std::string& dataPath);
// Whether a name is that of a file of a pair: eight or more digits, then ".bkt" or
// ".idx".
bool IsPairFileName(std::string_view name);
// The number of the pair that a data file (with `orIndex`, also an index file) of this
// name belongs to: eight to ten digits naming 1 to 4,294,967,295. Empty otherwise.
std::optional<std::uint32_t> PairNumberOf(std::string_view name, bool orIndex);
// The numbers of the pairs that have a data file (with `orIndex`, also an index file)
// in the folder.
std::set<std::uint32_t> PairNumbersIn(const std::string& folder, bool orIndex);

// "20260301": the name of the day map of a day.
std::string DayMapName(const CalendarTime& day);
// "20260301" of the day of a display time; empty when the time has no day.
std::string DayMapNameOf(DisplayTime t);
// The day a day-map name stands for: exactly eight digits forming a real date that a
// store can hold. Empty for anything else.
std::optional<CalendarTime> DayOfDayMapName(std::string_view name);
// "rdb/20260301": a day map's path inside the store folder.
std::string DayMapRelativePath(std::string_view dayMapName);
// The file pairs that a day map's slots name, whatever its masks say (the searches for
// the next and the previous pair read the slots alone). A map shorter than its slot
// part yields the slots it holds; a map that cannot be read names none.
std::set<std::uint32_t> PairsNamedByDayMap(const std::string& dayMapPath);

// Whether the folder holds the store's marker, a file (or a link to one). An empty
// folder name is never a store (the file-system root is never probed for one).
bool IsStoreFolder(const std::string& folder);
// "FOLDER is not a recording store (it has no bktmgr.udf)."
std::string NotAStoreText(const std::string& folder);

}  // namespace tavi
