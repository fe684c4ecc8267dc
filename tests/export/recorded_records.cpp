/*
 * Reads back both ends of an export so that tests can compare them: the records straight from a
 * store's .bkt files, and the packets of a finished clip through libavformat. The payloads may
 * frame their NAL units by start codes or by lengths, so there is a splitter for each form, and
 * both return bare units that can be compared directly. The remaining helpers run a shell command,
 * keeping its output and exit code, and quote text for such a command.
 */
#include "tests/export/recorded_records.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/tools/store_bytes.h"
#include "tools/storewriter/store_faults.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace tavi::test {

namespace fs = std::filesystem;

std::vector<StoredRecord> ReadStoredRecords(const std::string& storeFolder) {
    // The number stands first in the pair so that the sort goes by file number; directory_iterator
    // gives no particular order. A .bkt file whose name does not start with a number makes
    // std::stoul throw.
    std::vector<std::pair<std::uint32_t, std::string>> files;
    for (const auto& e : fs::directory_iterator(storeFolder))
        if (e.path().extension() == ".bkt")
            files.push_back({std::uint32_t(std::stoul(e.path().stem())), e.path()});
    std::sort(files.begin(), files.end());
    std::vector<StoredRecord> records;
    for (const auto& [number, path] : files) {
        const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
        for (const RecordSpan& span : ListRecords(path)) {
            const FrameHeader h = FrameHeader::Decode(bytes.data() + span.offset);
            StoredRecord r;
            r.fileNumber = number;
            r.offset = span.offset;
            r.channel = h.channel;
            r.video = h.magic == kVideoMagic;
            // Frame type 0 counts as a key frame only together with the video magic, so a sound
            // record is never marked as key.
            r.key = r.video && h.frameType == 0;
            // Whole seconds and the separate millisecond field become one count: 10 s and 250 ms
            // give 10250.
            r.ms = FromStoredTime(h.time) * 1000 + h.milliseconds;
            if (r.video) {
                // A video record carries its video header directly behind the frame header. Side
                // data follows that, and is decoded only for a key frame whose sideFlag is 1.
                const VideoHeader v =
                    VideoHeader::Decode(bytes.data() + span.offset + kFrameHeaderSize);
                r.width = v.width;
                r.height = v.height;
                if (r.key && h.sideFlag == 1)
                    r.side = DecodeSideData(bytes.data() + span.offset + kFrameHeaderSize +
                                            kVideoHeaderSize);
            }
            // The payload is copied, so the record stays valid after the file's bytes are released
            // at the end of this round.
            r.payload.assign(bytes.begin() + std::ptrdiff_t(span.payloadOffset),
                             bytes.begin() + std::ptrdiff_t(span.payloadOffset + span.payloadSize));
            records.push_back(std::move(r));
        }
    }
    return records;
}

// A clip that cannot be opened or probed comes back with opened left unset and no packets, so
// callers should look at opened first.
ClipContents ReadClip(const std::string& path) {
    ClipContents clip;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return clip;
    // A failed avformat_open_input frees the context itself, but from here on it is open and must
    // be closed on every way out.
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return clip;
    }
    clip.opened = true;
    // With several streams of one kind, the last one decides the codec name and size.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* p = format->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
            clip.videoCodec = avcodec_get_name(p->codec_id);
            clip.width = p->width;
            clip.height = p->height;
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
            clip.audioCodec = avcodec_get_name(p->codec_id);
        }
    }
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        const AVStream* stream = format->streams[packet->stream_index];
        ClipPacket p;
        p.video = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        p.key = packet->flags & AV_PKT_FLAG_KEY;
        // Each stream has its own time base: a pts of 45000 at 1/90000 becomes 500 ms.
        p.ms = av_rescale_q(packet->pts, stream->time_base, AVRational{1, 1000});
        p.data.assign(packet->data, packet->data + packet->size);
        clip.packets.push_back(std::move(p));
        // The packet is reused for the next read. Unref drops its buffer, so the data has to be
        // copied out before this.
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return clip;
}

std::vector<std::vector<std::uint8_t>> NalUnitsOfAnnexB(const std::vector<std::uint8_t>& au) {
    // Written apart from the exporter's own splitter so that the two check each other.
    std::vector<std::size_t> starts;  // first byte after each start code
    // Written as i + 3 <= size because size - 3 would wrap around for inputs shorter than three
    // bytes.
    for (std::size_t i = 0; i + 3 <= au.size(); ++i)
        if (au[i] == 0 && au[i + 1] == 0 && au[i + 2] == 1) starts.push_back(i + 3);
    std::vector<std::vector<std::uint8_t>> units;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        // A unit ends where the next 3-byte code begins, less any zeros before it, which covers
        // the extra zero of a 4-byte code. For 0 0 0 1 67 42 0 0 0 1 68 the starts are 4 and 10;
        // the first end goes from 7 to 6, leaving 67 42. The last unit runs to the end of the
        // input untrimmed.
        std::size_t end = k + 1 < starts.size() ? starts[k + 1] - 3 : au.size();
        while (end > starts[k] && k + 1 < starts.size() && au[end - 1] == 0) --end;
        units.emplace_back(au.begin() + std::ptrdiff_t(starts[k]),
                           au.begin() + std::ptrdiff_t(end));
    }
    return units;
}

std::vector<std::vector<std::uint8_t>> NalUnitsOfLengthPrefixed(
    const std::vector<std::uint8_t>& au) {
    std::vector<std::vector<std::uint8_t>> units;
    for (std::size_t at = 0; at + 4 <= au.size();) {
        // The length is big-endian: 0 0 1 2 means 258 bytes.
        const std::size_t n = (std::size_t(au[at]) << 24) | (std::size_t(au[at + 1]) << 16) |
                              (std::size_t(au[at + 2]) << 8) | au[at + 3];
        at += 4;
        // A length that runs past the end discards the units already found too, so a damaged
        // payload cannot pass as a shorter one.
        if (at + n > au.size()) return {};
        units.emplace_back(au.begin() + std::ptrdiff_t(at), au.begin() + std::ptrdiff_t(at + n));
        at += n;
    }
    return units;
}

CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    // Reading goes on until end of file before pclose, so a command with much output is neither
    // blocked on a full pipe nor cut off.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Quoted(const std::string& text) {
    std::string q = "'";
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace tavi::test
