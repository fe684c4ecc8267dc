/*
 * Writes a complete recording store from a plan: file pairs with interleaved video and audio, then
 * the day maps, then the planned damage. StoreGenerator checks the plan and hands each call to a
 * fresh Run. A Run goes through the recordings in plan order and cuts them into file pairs; for
 * each second it plans the frames on the calling thread, lets worker threads fill in the payloads,
 * and writes the records in time order. Each written frame also updates the day maps in memory, so
 * these are saved only after the last file is finished.
 */
#include "tools/storewriter/store_generator.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "store/time_text.h"
#include "tools/storewriter/audio_signal.h"
#include "tools/storewriter/channel_picture.h"
#include "tools/storewriter/data_file_writer.h"
#include "tools/storewriter/day_map_writer.h"
#include "tools/storewriter/drive_simulator.h"
#include "tools/storewriter/h264_encoder.h"
#include "tools/storewriter/store_faults.h"
#include "tools/storewriter/store_folder.h"
#include "tools/storewriter/wall_clock.h"

namespace tavi {

namespace {

// An over-long fault that names no size uses one byte more than these limits: 524289 for video,
// 16385 for audio.
constexpr std::uint32_t kVideoPayloadLimit = 524288;
constexpr std::uint32_t kAudioPayloadLimit = 16384;

// A stored-time span [start, end).
struct Span {
    std::int64_t start, end;
    bool Contains(std::int64_t t) const { return t >= start && t < end; }
};

Span SpanOf(const CalendarTime& start, int seconds) {
    const std::int64_t s = StoredTimeOf(start);
    return {s, s + seconds};
}

// Deterministic stand-in for compressed pictures: key frames larger than the others,
// sizes scaled to the picture, a readable tag at the front.
std::vector<std::uint8_t> FillerPayload(int channel, std::uint32_t frameNumber, bool key, int width,
                                        int height) {
    const std::uint32_t seed = std::uint32_t(channel) * 2654435761u ^ frameNumber * 40503u;
    std::size_t size = std::max<std::size_t>(64, std::size_t(width) * height / 16);
    // At 640x360 the base is 14400 bytes for a key frame and 2400 for another; the next line adds
    // up to an eighth, giving at most 16200 and 2700.
    if (!key) size /= 6;
    size += seed % (size / 8 + 1);
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(seed + i * 7 + (i >> 8));
    char tag[32];
    const int n = std::snprintf(tag, sizeof tag, "FILL c%d f%08u %s", channel,
                                unsigned(frameNumber), key ? "K" : "P");
    // The tag overwrites the front without growing the payload; a very small payload keeps only
    // the start of it.
    std::copy(tag, tag + std::min<std::size_t>(std::size_t(n), size), bytes.begin());
    return bytes;
}

std::string ClockText(std::uint32_t stored) { return FormatCalendarTime(WallClockOf(stored)); }

// One video frame of one channel, planned on the writing thread and filled in by an
// encoding thread.
struct FrameJob {
    int channel = 0;
    std::int64_t tick = 0;  // frame index within the recording
    std::uint32_t time = 0;
    std::uint32_t milliseconds = 0;
    double recordingSeconds = 0;
    double metres = 0;  // distance driven, moves the scenery
    bool key = false;
    int width = 0;
    int height = 0;
    std::optional<std::pair<int, int>> claimedSize;  // what the headers say instead
    std::uint32_t frameNumber = 0;
    std::vector<std::uint8_t> payload;
};

// What encodes one channel's pictures; touched by one thread at a time.
struct ChannelCoder {
    explicit ChannelCoder(int channel) : picture(channel) {}
    ChannelPicture picture;
    // Created on the channel's first frame and again when the picture size changes, together with
    // the frame it reads.
    std::unique_ptr<H264Encoder> encoder;
    std::unique_ptr<YuvPicture> frame;
};

// Where a channel stands while the writer plans its frames.
struct ChannelPlan {
    int width = 0;
    int height = 0;
    // Forces a key frame at the start of a file pair, after an outage and after a size change.
    bool needKey = true;
    int sinceKey = 0;
    std::uint32_t frameNumber = 0;
    // Day-map slot bookkeeping: the minute whose slot this channel filled last, and
    // whether it points at an earlier key frame (no key frame in that minute yet).
    std::int64_t slotMinute = -1;
    bool slotProvisional = false;
    // Position of the channel's latest key frame, for slots of minutes that begin between key
    // frames.
    std::uint32_t lastKeyFile = 0;
    std::uint32_t lastKeyIndexOffset = 0;
};

// Holds references to the plan and the progress callback, which must outlive it. Go() does not
// reset the counters and day maps, so a second run needs a new object.
class Run {
public:
    Run(const StorePlan& plan, const std::string& folder,
        const std::function<void(const std::string&)>& progress)
        : plan_(plan), store_(folder), progress_(progress), drive_(plan.route) {
        for (int c = 0; c < plan.channels; ++c) coders_.emplace_back(c);
        plans_.resize(std::size_t(plan.channels));
        for (const auto& e : plan.events) events_.push_back({e, SpanOf(e.start, e.seconds)});
        for (const auto& o : plan.outages) outages_.push_back({o, SpanOf(o.start, o.seconds)});
        for (const auto& c : plan.sizeChanges) sizeChanges_.push_back({c, StoredTimeOf(c.at)});
        // SizeAt() lets the last matching entry win, which is the latest change only if the list
        // is in time order.
        std::sort(sizeChanges_.begin(), sizeChanges_.end(),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
        // hardware_concurrency() may return 0 when it cannot tell. More workers than channels
        // would have nothing to do, since a channel is not split between them.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        workers_ = std::min(plan.threads > 0 ? plan.threads : int(cores), plan.channels);
    }

    GenerateSummary Go() {
        store_.Create(true, std::string(kGeneratedStoreSignature) + "\n");
        nextFile_ = plan_.firstFileNumber;
        summary_.firstFileNumber = nextFile_;
        double drivingSeconds = 0;
        for (const Recording& r : plan_.recordings) {
            WriteRecording(r, drivingSeconds);
            // Driving time adds up recorded seconds, so the vehicle stands still in the gaps
            // between recordings and the route goes on where it stopped.
            drivingSeconds += r.seconds;
        }
        // Waits until here because the last file number is known only after the recordings are
        // written.
        CheckFaultTargets();
        WriteDayMaps();
        // Comes last: cuts and FIFOs need finished files, and a day map turned into a FIFO must
        // not be written again.
        ApplyFileFaults(plan_.faults, store_);
        return summary_;
    }

private:
    // A fault aimed at a file pair the store does not have would silently not happen.
    void CheckFaultTargets() const {
        const auto& f = plan_.faults;
        std::vector<std::uint32_t> targets(f.missingIndex.begin(), f.missingIndex.end());
        targets.insert(targets.end(), f.unmarkedHeaders.begin(), f.unmarkedHeaders.end());
        targets.insert(targets.end(), f.fifoIndexFiles.begin(), f.fifoIndexFiles.end());
        targets.insert(targets.end(), f.fifoDataFiles.begin(), f.fifoDataFiles.end());
        for (const auto& t : f.truncations) targets.push_back(t.fileNumber);
        for (const auto& b : f.badMagic) targets.push_back(b.fileNumber);
        for (const auto& o : f.overlong) targets.push_back(o.fileNumber);
        for (const auto& c : f.claimedSizes) targets.push_back(c.fileNumber);
        // Pairs are numbered without gaps, so comparing with the first and last number is enough.
        for (const std::uint32_t n : targets)
            if (n < summary_.firstFileNumber || n > summary_.lastFileNumber)
                throw std::invalid_argument("a fault names file pair " + std::to_string(n) +
                                            ", but the store has pairs " +
                                            std::to_string(summary_.firstFileNumber) + " to " +
                                            std::to_string(summary_.lastFileNumber));
    }

    void WriteRecording(const Recording& r, double drivingBase) {
        const std::uint32_t start = StoredTimeOf(r.start);
        for (auto& p : plans_) p.frameNumber = 0;  // frames are numbered per recording
        // With 60-second files, 150 seconds become the spans 0-60, 60-120 and 120-150.
        for (int fileStart = 0; fileStart < r.seconds; fileStart += plan_.fileSeconds)
            WriteFilePair(start, fileStart, std::min(r.seconds, fileStart + plan_.fileSeconds),
                          drivingBase);
    }

    void WriteFilePair(std::uint32_t recordingStart, int fromSecond, int toSecond,
                       double drivingBase) {
        // The unsigned counter wraps to 0 after its largest value, so 0 here means the number
        // range is used up.
        if (nextFile_ == 0) throw std::runtime_error("file numbers ran past 4294967295");
        const std::uint32_t number = nextFile_++;
        DataFileWriter writer(store_, number);
        const auto& f = plan_.faults;
        if (std::count(f.missingIndex.begin(), f.missingIndex.end(), number))
            writer.OmitIndexFile();
        if (std::count(f.unmarkedHeaders.begin(), f.unmarkedHeaders.end(), number))
            for (int c = 0; c < kStoreChannels; ++c) writer.OverrideChannelHeader(c, 0, 0);
        // A copy, cleared once the fault is applied; a value left after the last record means no
        // record suited it, and the run throws. When several entries name this pair, the last
        // wins.
        std::optional<StoreFaults::Overlong> overlong;
        for (const auto& o : f.overlong)
            if (o.fileNumber == number) overlong = o;
        const StoreFaults::ClaimedSize* claimed = nullptr;
        for (const auto& c : f.claimedSizes)
            if (c.fileNumber == number) claimed = &c;
        bool emptyKey = std::count(f.emptyKeyFrames.begin(), f.emptyKeyFrames.end(), number) > 0;
        // The faulty records sit at or after the middle of the file's span.
        const double overlongFrom = (fromSecond + toSecond) / 2.0;

        for (auto& p : plans_) p.needKey = true;  // every file pair starts with key frames

        const std::int64_t blockBytes = plan_.audioBlockBytes;
        // Blocks are numbered from the start of the recording at one byte a sample, so the sound
        // runs on across files. Rounding up leaves a block that straddles the boundary to the
        // earlier file: with 1024-byte blocks and a start at sample 480000, the first is block 469
        // at sample 480256.
        std::int64_t nextBlock =
            (std::int64_t(fromSecond) * kAudioSampleRate + blockBytes - 1) / blockBytes;
        const std::int64_t endSample = std::int64_t(toSecond) * kAudioSampleRate;

        const auto writeAudioUntil = [&](std::int64_t sampleLimit) {
            // Carries on from nextBlock, so repeated calls write each block once. A block that
            // begins at or after the file's end is left for the next file.
            for (; nextBlock * blockBytes < std::min(sampleLimit, endSample); ++nextBlock) {
                const std::int64_t first = nextBlock * blockBytes;
                const std::int64_t ms = first * 1000 / kAudioSampleRate;
                for (int track = 0; track < plan_.audioTracks; ++track) {
                    auto block = AudioSignal::MuLawBlock(track, first, int(blockBytes));
                    if (overlong && overlong->audio && track == 0 &&
                        double(first) / kAudioSampleRate >= overlongFrom) {
                        block =
                            PaddedAudio(block, track, first,
                                        overlong->size ? overlong->size : kAudioPayloadLimit + 1);
                        overlong.reset();
                    }
                    AudioRecord a;
                    a.channel = std::uint32_t(track);
                    a.time = recordingStart + std::uint32_t(ms / 1000);
                    a.milliseconds = std::uint32_t(ms % 1000);
                    writer.AppendAudio(a, block);
                    ++summary_.audioRecords;
                }
            }
        };

        const int fps = plan_.framesPerSecond;
        for (int second = fromSecond; second < toSecond; ++second) {
            auto jobs = PlanSecond(recordingStart, second, drivingBase);
            Encode(jobs);
            // Interleave in time order: audio blocks that start at or before a tick
            // go before that tick's pictures.
            std::vector<std::size_t> next(jobs.size(), 0);
            for (std::int64_t tick = std::int64_t(second) * fps;
                 tick < std::int64_t(second + 1) * fps; ++tick) {
                // The limit is exclusive, so the +1 lets in a block that begins exactly on this
                // tick's sample.
                writeAudioUntil(tick * kAudioSampleRate / fps + 1);
                const DriveState drive = drive_.At(drivingBase + double(tick) / fps,
                                                   Shocked(recordingStart + tick / fps));
                for (int c = 0; c < plan_.channels; ++c) {
                    // During an outage a channel has no job for the tick, so each channel keeps
                    // its own cursor into its list.
                    if (next[c] >= jobs[c].size() || jobs[c][next[c]].tick != tick) continue;
                    FrameJob& job = jobs[c][next[c]++];
                    if (overlong && !overlong->audio && c == 0 &&
                        job.recordingSeconds >= overlongFrom) {
                        // Pads with zeros behind the encoded picture and never shortens it.
                        job.payload.resize(std::max<std::size_t>(
                            job.payload.size(),
                            overlong->size ? overlong->size : kVideoPayloadLimit + 1));
                        overlong.reset();
                    }
                    // Changes just the size that the record states; the picture was encoded at its
                    // planned size. With everyRecord the claim stays in force, otherwise the first
                    // suitable channel-0 record uses it up.
                    if (claimed && claimed->everyRecord) {
                        job.claimedSize = {claimed->width, claimed->height};
                    } else if (claimed && c == 0 && job.recordingSeconds >= overlongFrom) {
                        job.claimedSize = {claimed->width, claimed->height};
                        claimed = nullptr;
                    }
                    if (emptyKey && c == 0 && job.key && job.recordingSeconds >= overlongFrom) {
                        job.payload.clear();
                        emptyKey = false;
                    }
                    WriteVideo(writer, job, drive, drivingBase);
                }
            }
        }
        // Writes the blocks that begin between the last tick and the end of the file.
        writeAudioUntil(endSample);
        if (overlong)
            throw std::invalid_argument("file pair " + std::to_string(number) +
                                        " has no record to make over-long");
        if (claimed && !claimed->everyRecord)
            throw std::invalid_argument("file pair " + std::to_string(number) +
                                        " has no channel-0 video record to claim a size");
        if (emptyKey)
            throw std::invalid_argument("file pair " + std::to_string(number) +
                                        " has no channel-0 key frame to empty");
        writer.Finish();
        ++summary_.filePairs;
        summary_.lastFileNumber = number;
        summary_.dataBytes += writer.DataSize();
        if (progress_) progress_(writer.DataPath());
    }

    std::vector<std::uint8_t> PaddedAudio(std::vector<std::uint8_t> block, int track,
                                          std::int64_t first, std::uint32_t size) const {
        // More of the same sound, so the record is long and still plays as sound.
        const auto more =
            AudioSignal::MuLawBlock(track, first + std::int64_t(block.size()),
                                    int(size - std::min<std::size_t>(size, block.size())));
        // Reaching 16385 bytes from a 1024-byte block takes 15361 more samples, which continue at
        // first + 1024. If size is not above the block's length, nothing is added.
        block.insert(block.end(), more.begin(), more.end());
        return block;
    }

    bool Shocked(std::int64_t t) const {
        // An event's channel mask plays no part here, since the vehicle state is shared by the
        // channels.
        for (const auto& [e, span] : events_)
            if ((e.bits & EventFlags::ShockEvent) && span.Contains(t)) return true;
        return false;
    }

    // Frames of one second of a recording, per channel, with key frames decided.
    std::vector<std::vector<FrameJob>> PlanSecond(std::uint32_t recordingStart, int second,
                                                  double drivingBase) {
        std::vector<std::vector<FrameJob>> jobs(std::size_t(plan_.channels));
        const int fps = plan_.framesPerSecond;
        for (std::int64_t tick = std::int64_t(second) * fps; tick < std::int64_t(second + 1) * fps;
             ++tick) {
            // Rounded down: tick 31 at 15 frames per second is 2066 ms, stored as second 2 and 66
            // ms.
            const std::int64_t relativeMs = tick * 1000 / fps;
            const std::uint32_t time = recordingStart + std::uint32_t(relativeMs / 1000);
            const double metres = drive_.Distance(drivingBase + double(tick) / fps);
            for (int c = 0; c < plan_.channels; ++c) {
                ChannelPlan& p = plans_[c];
                // A frame lost to an outage gets neither a job nor a number, so frame numbers stay
                // consecutive.
                if (OutageOf(c, time)) {
                    p.needKey = true;  // the picture resumes with a key frame
                    continue;
                }
                const auto [width, height] = SizeAt(c, time);
                if (p.width != width || p.height != height) {
                    p.width = width;
                    p.height = height;
                    p.needKey = true;
                }
                FrameJob job;
                job.channel = c;
                job.tick = tick;
                job.time = time;
                job.milliseconds = std::uint32_t(relativeMs % 1000);
                job.recordingSeconds = double(tick) / fps;
                job.metres = metres;
                // sinceKey counts the key frame itself, so an interval of 10 puts key frames at 0,
                // 10 and 20 when nothing else forces one.
                job.key = p.needKey || p.sinceKey >= plan_.keyFrameInterval;
                job.width = p.width;
                job.height = p.height;
                job.frameNumber = p.frameNumber++;
                p.sinceKey = job.key ? 1 : p.sinceKey + 1;
                p.needKey = false;
                jobs[c].push_back(std::move(job));
            }
        }
        return jobs;
    }

    // Picture size of a channel at a moment: the latest change made by then.
    std::pair<int, int> SizeAt(int channel, std::int64_t t) const {
        std::pair<int, int> size{plan_.width, plan_.height};
        for (const auto& [change, at] : sizeChanges_)
            if (change.channel == channel && at <= t) size = {change.width, change.height};
        return size;
    }

    const ChannelOutage* OutageOf(int channel, std::int64_t t) const {
        // The first matching outage wins, and null means the channel is recording. The pointer
        // stays good because outages_ is not changed after construction.
        for (const auto& [o, span] : outages_)
            if (o.channel == channel && span.Contains(t)) return &o;
        return nullptr;
    }

    void Encode(std::vector<std::vector<FrameJob>>& jobs) {
        if (plan_.payload == PayloadMode::Filler) {
            for (auto& channelJobs : jobs)
                for (auto& job : channelJobs)
                    job.payload =
                        FillerPayload(job.channel, job.frameNumber, job.key, job.width, job.height);
            return;
        }
        // Channels are independent; each worker takes every workers_-th channel.
        std::vector<std::exception_ptr> errors(static_cast<std::size_t>(workers_));
        const auto work = [&](int w) {
            try {
                // With 4 channels and 2 workers, one takes channels 0 and 2, the other 1 and 3.
                // Each touches its own coders, jobs and error slot, so no lock is needed, and a
                // channel's frames are encoded in time order, as the encoder requires.
                for (int c = w; c < plan_.channels; c += workers_)
                    for (auto& job : jobs[c]) EncodeJob(coders_[c], job);
            } catch (...) {
                // An exception leaving a thread would end the program, so it is carried over and
                // rethrown after the joins.
                errors[w] = std::current_exception();
            }
        };
        std::vector<std::thread> threads;
        for (int w = 1; w < workers_; ++w) threads.emplace_back(work, w);
        work(0);
        for (auto& t : threads) t.join();
        for (auto& e : errors)
            if (e) std::rethrow_exception(e);
    }

    void EncodeJob(ChannelCoder& coder, FrameJob& job) const {
        if (!coder.encoder || coder.encoder->Width() != job.width ||
            coder.encoder->Height() != job.height) {
            coder.encoder =
                std::make_unique<H264Encoder>(job.width, job.height, plan_.framesPerSecond);
            coder.frame = std::make_unique<YuvPicture>(job.width, job.height);
            // A new encoder has no earlier picture to refer to. PlanSecond() asks for a key frame
            // on a size change, and this check catches the two drifting apart.
            if (!job.key) throw std::logic_error("a new picture size must start with a key frame");
        }
        coder.picture.Render(*coder.frame, job.recordingSeconds, job.metres, Caption(job.channel),
                             ClockText(job.time), job.frameNumber);
        auto packet = coder.encoder->Encode(*coder.frame, job.key);
        // The key flag also decides the record's frame type and its side data, so a mismatch would
        // make the headers disagree with the picture.
        if (packet.key != job.key)
            throw std::runtime_error("libx264 did not honour the key-frame plan");
        job.payload = std::move(packet.bytes);
    }

    std::string Caption(int channel) const {
        if (std::size_t(channel) < plan_.captions.size()) return plan_.captions[channel];
        return "CAM" + std::to_string(channel + 1);
    }

    void WriteVideo(DataFileWriter& writer, const FrameJob& job, const DriveState& drive,
                    double drivingBase) {
        VideoRecord v;
        v.channel = std::uint32_t(job.channel);
        v.time = job.time;
        v.milliseconds = job.milliseconds;
        v.frameType = job.key ? 0 : 1;
        // For 4 channels the mask is 15; an outage of channel 2 turns signalMask into 11. The
        // masks cover the whole recorder, so a record shows other channels' outages too.
        const std::uint32_t all = (1u << plan_.channels) - 1;
        v.enabledMask = all;
        v.signalMask = all;
        v.eventFlags = EventFlags::Always;
        for (int c = 0; c < plan_.channels; ++c) {
            const ChannelOutage* o = OutageOf(c, job.time);
            if (!o) continue;
            v.signalMask &= ~(1u << c);
            // A disabled channel leaves both masks; one that is merely out stays enabled and
            // raises the video-loss flag.
            if (o->disabled)
                v.enabledMask &= ~(1u << c);
            else
                v.eventFlags |= EventFlags::VideoLoss;
        }
        for (const auto& [e, span] : events_)
            if (span.Contains(job.time) && (e.channelMask >> job.channel & 1))
                v.eventFlags |= e.bits;
        if (plan_.triggerInputs) v.eventFlags |= drive.triggers;
        const auto [width, height] = job.claimedSize.value_or(std::pair{job.width, job.height});
        v.width = std::int16_t(width);
        v.height = std::int16_t(height);
        v.caption = Caption(job.channel);
        v.voltage = drive.voltage;
        v.keyTag = job.frameNumber;
        if (job.key && plan_.sideData) {
            // Counted over the driving time of the whole store, so once the fix is reached a later
            // recording does not lose it again.
            const bool fixed = drivingBase + job.recordingSeconds >= plan_.gpsFixSeconds;
            v.sideData = DriveSimulator::ToSideData(drive, fixed);
        }
        const RecordPlacement placed = writer.AppendVideo(v, job.payload);
        ++summary_.videoFrames;
        if (job.key) ++summary_.keyFrames;
        NoteInDayMap(job.channel, v, writer.FileNumber(), placed);
    }

    // Keeps the day maps in step with the files: the minute's mask collects the
    // frames' event bits, its slot names the channel's first key frame of the minute
    // (or, while the minute has none yet, the key frame its frames depend on).
    void NoteInDayMap(int channel, const VideoRecord& v, std::uint32_t fileNumber,
                      const RecordPlacement& placed) {
        const CalendarTime wall = WallClockOf(v.time);
        const int dayKey = wall.year * 10000 + wall.month * 100 + wall.day;
        const int minute = wall.minuteOfDay();
        DayMapWriter& map = dayMaps_[dayKey];
        // Only the low eight event bits go into the day map; trigger bits from 0x100 up are
        // dropped here.
        map.AddTypeMask(channel, minute, std::uint8_t(v.eventFlags & 0xFF));

        ChannelPlan& p = plans_[channel];
        const bool key = placed.indexOffset.has_value();
        if (key) {
            p.lastKeyFile = fileNumber;
            p.lastKeyIndexOffset = *placed.indexOffset;
        }
        // Includes the day, so the same minute on another day counts as a new one.
        const std::int64_t minuteId = std::int64_t(dayKey) * kMinutesPerDay + minute;
        // Take key frames at 10:00:58, 10:01:02 and 10:01:06. The first frame of 10:01 points the
        // slot at the 10:00:58 key, the 10:01:02 key replaces it, and the 10:01:06 key changes
        // nothing. A channel's first frame in a file pair is a key frame, so there is an earlier
        // key to point at.
        if (p.slotMinute != minuteId || (p.slotProvisional && key)) {
            map.SetSlot(channel, minute, p.lastKeyFile, p.lastKeyIndexOffset);
            p.slotMinute = minuteId;
            p.slotProvisional = !key;
        }
    }

    void WriteDayMaps() {
        std::map<int, std::size_t> lengths;
        for (const auto& d : plan_.faults.dayMapLengths) {
            const int key = d.year * 10000 + d.month * 100 + d.day;
            lengths[key] = d.length;
            // Adds an empty map for a day without recordings, so the length fault still gets its
            // file; an existing map is kept.
            dayMaps_.try_emplace(key);
        }
        for (const auto& [key, map] : dayMaps_) {
            const auto it = lengths.find(key);
            map.Write(store_.DayMapPath(key / 10000, key / 100 % 100, key % 100),
                      it == lengths.end() ? kDayMapSize : it->second);
            summary_.days.push_back(
                StoreFolder::DayMapName(key / 10000, key / 100 % 100, key % 100));
        }
        // The sample is the earliest day's map, or an empty one when there are no days.
        if (plan_.faults.badDayNames)
            AddBadDayNames(store_, dayMaps_.empty() ? DayMapWriter() : dayMaps_.begin()->second);
    }

    const StorePlan& plan_;
    StoreFolder store_;
    const std::function<void(const std::string&)>& progress_;
    DriveSimulator drive_;
    std::vector<ChannelCoder> coders_;
    std::vector<ChannelPlan> plans_;
    std::vector<std::pair<EventWindow, Span>> events_;
    std::vector<std::pair<ChannelOutage, Span>> outages_;
    std::vector<std::pair<SizeChange, std::int64_t>> sizeChanges_;
    std::map<int, DayMapWriter> dayMaps_;
    int workers_ = 1;
    std::uint32_t nextFile_ = 1;
    GenerateSummary summary_;
};

}  // namespace

StoreGenerator::StoreGenerator(StorePlan plan) : plan_(std::move(plan)) {
    // Both checks run at construction, so a plan they refuse fails before a file is written.
    Validate(plan_);
    if (plan_.payload == PayloadMode::H264 && !H264Encoder::Available())
        throw std::invalid_argument("real H.264 payloads need libavcodec with libx264");
}

GenerateSummary StoreGenerator::Generate(
    const std::string& folder, const std::function<void(const std::string&)>& progress) const {
    // A new Run for each call, so counters and day maps start from zero.
    return Run(plan_, folder, progress).Go();
}

}  // namespace tavi
