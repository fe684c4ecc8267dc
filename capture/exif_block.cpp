/*
 * Builds the Exif payload of one picture in memory with libexif. MakeExifBlock sets up the data
 * object, adds the version, description, time and, if known, the position through AddEntry, then
 * serialises the lot into a vector. AddText and AddCoordinate fill the bytes AddEntry hands back.
 * A failed allocation for an entry, or a time that is no calendar time, gives an empty vector, not
 * a block with entries left out.
 */
#include "capture/exif_block.h"

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "store/time_text.h"

namespace tavi {

namespace {

// Rationals are stored already encoded in this order, so it must be the same one that
// MakeExifBlock sets on the data object.
constexpr ExifByteOrder kOrder = EXIF_BYTE_ORDER_INTEL;

struct ExifDataRelease {
    void operator()(ExifData* d) const { exif_data_unref(d); }
};
struct ExifMemRelease {
    void operator()(ExifMem* m) const { exif_mem_unref(m); }
};

// Adds one entry of `components` values of `format` to `ifd`; its bytes are zeroed for
// the caller to fill. Null when memory is short.
unsigned char* AddEntry(ExifData* data, ExifMem* mem, ExifIfd ifd, ExifTag tag, ExifFormat format,
                        unsigned components) {
    ExifEntry* entry = exif_entry_new_mem(mem);
    if (entry == nullptr) return nullptr;
    const unsigned size = exif_format_get_size(format) * components;
    entry->data = static_cast<unsigned char*>(exif_mem_alloc(mem, size));
    if (entry->data == nullptr) {
        exif_entry_unref(entry);
        return nullptr;
    }
    entry->tag = tag;
    entry->format = format;
    entry->components = components;
    entry->size = size;
    exif_content_add_entry(data->ifd[ifd], entry);
    exif_entry_unref(entry);  // the IFD holds it now
    return entry->data;
}

bool AddText(ExifData* data, ExifMem* mem, ExifIfd ifd, ExifTag tag, const std::string& text) {
    // An ASCII count includes the closing zero byte: "Channel 3" is stored as 10 components.
    unsigned char* bytes =
        AddEntry(data, mem, ifd, tag, EXIF_FORMAT_ASCII, unsigned(text.size() + 1));
    if (bytes == nullptr) return false;
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    return true;
}

// Degrees and decimal minutes, the form the recorder writes them in.
bool AddCoordinate(ExifData* data, ExifMem* mem, ExifTag refTag, ExifTag valueTag,
                   const GpsCoordinate& c, const char* positive, const char* negative) {
    if (!AddText(data, mem, EXIF_IFD_GPS, refTag, c.negative ? negative : positive)) {
        return false;
    }
    unsigned char* bytes = AddEntry(data, mem, EXIF_IFD_GPS, valueTag, EXIF_FORMAT_RATIONAL, 3);
    if (bytes == nullptr) return false;
    const unsigned step = exif_format_get_size(EXIF_FORMAT_RATIONAL);
    exif_set_rational(bytes, kOrder, ExifRational{ExifLong(c.degrees), 1});
    // The minutes keep their fraction and the seconds stay 0: 48 degrees 7.038 minutes is written
    // as 48/1, 70380/10000, 0/1.
    exif_set_rational(bytes + step, kOrder, ExifRational{ExifLong(c.minuteTenThousandths), 10000});
    exif_set_rational(bytes + 2 * step, kOrder, ExifRational{0, 1});
    return true;
}

bool AddPosition(ExifData* data, ExifMem* mem, const GpsPosition& p) {
    unsigned char* version =
        AddEntry(data, mem, EXIF_IFD_GPS, ExifTag(EXIF_TAG_GPS_VERSION_ID), EXIF_FORMAT_BYTE, 4);
    if (version == nullptr) return false;
    // The other two bytes stay zero from AddEntry, giving 2, 2, 0, 0.
    version[0] = 2;
    version[1] = 2;
    return AddCoordinate(data, mem, ExifTag(EXIF_TAG_GPS_LATITUDE_REF),
                         ExifTag(EXIF_TAG_GPS_LATITUDE), p.latitude, "N", "S") &&
           AddCoordinate(data, mem, ExifTag(EXIF_TAG_GPS_LONGITUDE_REF),
                         ExifTag(EXIF_TAG_GPS_LONGITUDE), p.longitude, "E", "W");
}

}  // namespace

std::vector<std::uint8_t> MakeExifBlock(const PictureFacts& facts) {
    // Only the check matters here: the stamp below is formatted from the same time.
    const std::optional<CalendarTime> when = ToCalendar(facts.time);
    if (!when) return {};
    // Declared before the data object so that it is released after it.
    std::unique_ptr<ExifMem, ExifMemRelease> mem(exif_mem_new_default());
    if (!mem) return {};
    std::unique_ptr<ExifData, ExifDataRelease> data(exif_data_new_mem(mem.get()));
    if (!data) return {};
    exif_data_set_byte_order(data.get(), kOrder);
    exif_data_set_data_type(data.get(), EXIF_DATA_TYPE_COMPRESSED);

    const std::string stamp = FormatExifTime(facts.time);
    unsigned char* version = AddEntry(data.get(), mem.get(), EXIF_IFD_EXIF, EXIF_TAG_EXIF_VERSION,
                                      EXIF_FORMAT_UNDEFINED, 4);
    if (version == nullptr) return {};
    // Four characters without a closing zero, as the entry has exactly four bytes.
    std::memcpy(version, "0231", 4);
    // A missing position is no failure; the chain stops at the first entry that cannot be added.
    const bool complete =
        AddText(data.get(), mem.get(), EXIF_IFD_0, EXIF_TAG_IMAGE_DESCRIPTION,
                "Channel " + std::to_string(facts.channel)) &&
        AddText(data.get(), mem.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, stamp) &&
        (!facts.position || AddPosition(data.get(), mem.get(), *facts.position));
    if (!complete) return {};

    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data.get(), &bytes, &size);
    if (bytes == nullptr) return {};
    // The buffer belongs to the library's allocator, so it is copied and then given back to that.
    std::vector<std::uint8_t> block(bytes, bytes + size);
    exif_mem_free(mem.get(), bytes);
    return block;
}

}  // namespace tavi
