// Backups of recorded days: a store of its own that reads like the source, copied once,
// completed after an interruption, checked against its SHA256SUMS, the source untouched.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

#include "base/verified_file_writer.h"
#include "base/write_failure_seam.h"
#include "export/backup_plan.h"
#include "export/backup_verifier.h"
#include "export/store_backup.h"
#include "export/verified_copy.h"
#include "store/basket_manager.h"
#include "tests/tools/temp_folder.h"
#include "tools/storewriter/store_generator.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;
using Action = BackupFileResult::Action;

CalendarTime At(int d, int h, int mi, int s) { return {2026, 3, d, h, mi, s}; }

// Three recorded days, one recording across midnight into the second, and faults the
// copy must keep as they are: a pair without its index and a cut data file.
StorePlan ThreeDays() {
    StorePlan p;
    p.channels = 2;
    p.width = 32;
    p.height = 32;
    p.framesPerSecond = 4;
    p.keyFrameInterval = 4;
    p.fileSeconds = 60;
    p.audioTracks = 1;
    p.recordings = {{At(1, 9, 0, 30), 150},
                    {At(1, 23, 58, 30), 180},
                    {At(2, 14, 0, 0), 90},
                    {At(3, 8, 0, 0), 60}};
    p.faults.missingIndex = {2};
    p.faults.truncations = {{7, std::nullopt}};
    return p;
}

struct Store {
    test::TempFolder folder;
    std::string path = folder / "card";
    Store() { StoreGenerator(ThreeDays()).Generate(path); }
};

BackupReport Backup(const std::string& source, const std::vector<std::string>& days,
                    const std::string& dest, StoreBackup::Options options = {}) {
    std::string error;
    std::optional<BackupPlan> plan = BackupPlan::Make(source, days, error);
    EXPECT_TRUE(plan) << error;
    if (!plan) return {};
    return StoreBackup(*plan, dest, std::move(options)).Run();
}

// Every record a reader returns from the start of a day on, through the file pairs as
// the day maps lead it, until the reads leave the chosen days.
std::vector<std::string> RecordsFrom(const std::string& store, const std::string& day,
                                     const std::string& lastDay) {
    CBasketManager reader;
    reader.SetRoot(store);
    std::vector<std::string> records;
    const DisplayTime start = *ParseDisplayDate(BackupPlan::IsoDateOf(day));
    if (!reader.OpenAt(start)) return records;
    std::vector<std::uint8_t> video(kVideoPayloadCapacity), audio(kAudioPayloadCapacity);
    FrameDescriptor d;
    d.videoData = video.data();
    d.audioData = audio.data();
    const DisplayTime end = *ParseDisplayDate(BackupPlan::IsoDateOf(lastDay)) + 86400;
    while (reader.ReadNext(d) && d.seconds < end) {
        const std::uint8_t* payload = d.kind == kVideoFrame ? d.videoData : d.audioData;
        records.push_back(std::to_string(d.kind) + "/" + std::to_string(d.channel) + "/" +
                          std::to_string(d.seconds) + "." + std::to_string(d.milliseconds) + "/" +
                          std::to_string(d.size) + "/" +
                          std::to_string(crc32(0, payload, uInt(d.size))) + "@" +
                          std::to_string(reader.FileNumber()));
    }
    return records;
}

std::vector<std::string> LocateAnswers(const std::string& store, const std::string& day) {
    CBasketManager reader;
    reader.SetRoot(store);
    std::vector<std::string> answers;
    const DisplayTime midnight = *ParseDisplayDate(BackupPlan::IsoDateOf(day));
    for (int m = 0; m < kMinutesPerDay; ++m) {
        std::uint32_t n = 0, offset = 0;
        const bool ok = reader.LocateStart(midnight + 60 * m, n, offset);
        answers.push_back(ok ? std::to_string(n) + ":" + std::to_string(offset) : "-");
    }
    return answers;
}

std::string Time(const timespec& t) {
    return std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec);
}

// Name, size, modification and change times of every entry under a folder, and the
// access time and digest of every file (read without touching the access time).
std::map<std::string, std::string> Snapshot(const std::string& folder, bool accessTimes = true) {
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        ::stat(e.path().c_str(), &st);
        std::string facts =
            std::to_string(st.st_size) + " m" + Time(st.st_mtim) + " c" + Time(st.st_ctim);
        if (e.is_regular_file()) {
            if (accessTimes) facts += " a" + Time(st.st_atim);
            facts += " " + ToHex(VerifiedCopy::HashSource(e.path().string(), {}, nullptr).digest);
        }
        entries[fs::relative(e.path(), folder).string()] = facts;
    }
    return entries;
}

// Sets every file's access time a day before its modification time, where a read
// through an ordinary open would move it on.
void AgeAccessTimes(const std::string& folder) {
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        struct stat st {};
        ::stat(e.path().c_str(), &st);
        timespec times[2] = {st.st_mtim, st.st_mtim};
        times[0].tv_sec -= 86400;
        ::utimensat(AT_FDCWD, e.path().c_str(), times, 0);
    }
}

std::vector<std::string> Temporaries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (VerifiedFileWriter::IsTemporaryName(e.path().filename().string()))
            names.push_back(e.path().string());
    return names;
}

// Every file of the backup under its final name is a whole copy of the source's file.
void ExpectNoPartialFiles(const std::string& source, const std::string& dest) {
    for (const auto& e : fs::recursive_directory_iterator(dest)) {
        if (!e.is_regular_file()) continue;
        const std::string rel = fs::relative(e.path(), dest).string();
        if (rel == "SHA256SUMS" || rel == "manifest.json") continue;
        EXPECT_EQ(Sha256::OfFile(e.path().string()).digest,
                  Sha256::OfFile(source + "/" + rel).digest)
            << rel;
    }
    EXPECT_TRUE(Temporaries(dest).empty());
}

TEST(StoreBackup, TwoDaysReadInTheCopyAsInTheSource) {
    Store store;
    const std::string dest = store.folder / "backup";
    AgeAccessTimes(store.path);
    const auto before = Snapshot(store.path);
    const BackupReport report = Backup(store.path, {"20260301", "20260302"}, dest);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(Snapshot(store.path), before);

    CBasketManager copy;
    copy.SetRoot(dest);
    EXPECT_TRUE(copy.HasManagerFile());
    EXPECT_EQ(copy.ListDays(), (std::vector<std::string>{"20260301", "20260302"}));
    for (const std::string day : {"20260301", "20260302"}) {
        SCOPED_TRACE(day);
        EXPECT_EQ(LocateAnswers(dest, day), LocateAnswers(store.path, day));
        const auto records = RecordsFrom(dest, day, "20260302");
        EXPECT_GT(records.size(), 100u);
        EXPECT_EQ(records, RecordsFrom(store.path, day, "20260302"));
    }
    // The faults travel as they are: no index for pair 2, the cut pair 7 as cut.
    EXPECT_FALSE(fs::exists(dest + "/00000002.idx"));
    EXPECT_EQ(fs::file_size(dest + "/00000007.bkt"), fs::file_size(store.path + "/00000007.bkt"));
    EXPECT_FALSE(fs::exists(dest + "/rdb/20260303"));
    EXPECT_TRUE(std::any_of(
        report.warnings.begin(), report.warnings.end(),
        [](const std::string& w) { return w.find("00000002.idx") != std::string::npos; }));
    EXPECT_EQ(std::system(("cd '" + dest + "' && sha256sum --quiet -c SHA256SUMS").c_str()), 0);
}

TEST(StoreBackup, PairsHoldingADaysRecordingsAreCopiedWhetherOrNotAMapNamesThem) {
    Store store;
    std::string error;
    // Day 1 ends in a recording that runs past midnight; day 2 starts inside it.
    const auto files = [&](const std::string& day) {
        std::vector<std::string> pairs;
        const std::optional<BackupPlan> plan = BackupPlan::Make(store.path, {day}, error);
        for (const BackupItem& item : plan->Items())
            if (item.path.size() == 12 && item.path.ends_with(".bkt"))
                pairs.push_back(item.path.substr(6, 2));
        return pairs;
    };
    // Recordings: 09:00:30+150 s is pairs 1-3, 23:58:30+180 s is pairs 4-6 (5 runs
    // across midnight), 14:00 of day 2 is pairs 7-8, day 3 is pair 9.
    EXPECT_EQ(files("20260301"), (std::vector<std::string>{"01", "02", "03", "04", "05"}));
    EXPECT_EQ(files("20260302"), (std::vector<std::string>{"05", "06", "07", "08"}));
    EXPECT_EQ(files("20260303"), (std::vector<std::string>{"09"}));
}

TEST(StoreBackup, ARerunCopiesNothingAndAddingADayCopiesOnlyItsFiles) {
    Store store;
    const std::string dest = store.folder / "backup";
    ASSERT_TRUE(Backup(store.path, {"20260301", "20260302"}, dest).ok);
    const auto first = Snapshot(dest, false);  // a re-run reads the copies

    const BackupReport again = Backup(store.path, {"20260301", "20260302"}, dest);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(again.Count(Action::Copied), 0u);
    EXPECT_EQ(again.bytesCopied, 0u);
    EXPECT_EQ(again.Count(Action::Unchanged), again.files.size());
    // Nothing copied, nothing written: not even the manifest gets a new "created".
    EXPECT_EQ(Snapshot(dest, false), first);

    const BackupReport third = Backup(store.path, {"20260303"}, dest);
    ASSERT_TRUE(third.ok) << third.error;
    EXPECT_EQ(third.Count(Action::Copied), 3u);  // pair 9 and its index, the day map
    // The evidence covers every day in the folder, not just the last run's.
    const VerifyReport check = BackupVerifier::Verify(dest);
    EXPECT_TRUE(check.ok) << check.error;
    // Listed: every file of the first run but SHA256SUMS itself (rdb/ is a folder), and
    // the three new ones.
    EXPECT_EQ(check.files.size(), first.size() - 2 + 3);
}

TEST(StoreBackup, VerifyOnlyNamesChangedAndMissingFiles) {
    Store store;
    const std::string dest = store.folder / "backup";
    ASSERT_TRUE(Backup(store.path, {"20260301"}, dest).ok);
    EXPECT_TRUE(BackupVerifier::Verify(dest).ok);

    {
        std::fstream f(dest + "/00000003.bkt", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(5000);
        f.put('\x5a');
    }
    fs::remove(dest + "/00000001.idx");
    const VerifyReport report = BackupVerifier::Verify(dest);
    EXPECT_FALSE(report.ok);
    std::map<std::string, VerifiedFile::Status> bad;
    for (const VerifiedFile& f : report.files)
        if (f.status != VerifiedFile::Status::Ok) bad[f.path] = f.status;
    EXPECT_EQ(bad, (std::map<std::string, VerifiedFile::Status>{
                       {"00000001.idx", VerifiedFile::Status::Missing},
                       {"00000003.bkt", VerifiedFile::Status::Changed}}));

    // The next backup run puts back what the check found wrong.
    const BackupReport repair = Backup(store.path, {"20260301"}, dest);
    ASSERT_TRUE(repair.ok) << repair.error;
    EXPECT_EQ(repair.Count(Action::Copied), 2u);
    EXPECT_TRUE(BackupVerifier::Verify(dest).ok);
}

TEST(StoreBackup, AnInterruptedCopyLeavesNoPartialFileAndARerunCompletesIt) {
    Store store;
    const std::string dest = store.folder / "backup";
    std::string error;
    const std::uint64_t total =
        BackupPlan::Make(store.path, {"20260301", "20260302"}, error)->TotalBytes();
    for (const std::uint64_t failAfter : {std::uint64_t(0), total / 3, total - 1}) {
        SCOPED_TRACE(failAfter);
        fs::remove_all(dest);
        WriteFailureSeam seam(failAfter);
        StoreBackup::Options options;
        options.writeFailureSeam = &seam;
        const BackupReport cut = Backup(store.path, {"20260301", "20260302"}, dest, options);
        EXPECT_FALSE(cut.ok);
        EXPECT_NE(cut.error.find("No space left on device"), std::string::npos) << cut.error;
        EXPECT_EQ(cut.Count(Action::Failed), 1u);
        EXPECT_FALSE(fs::exists(dest + "/SHA256SUMS"));
        EXPECT_FALSE(fs::exists(dest + "/bktmgr.udf"));  // not yet a store that opens
        ExpectNoPartialFiles(store.path, dest);

        const BackupReport rerun = Backup(store.path, {"20260301", "20260302"}, dest);
        ASSERT_TRUE(rerun.ok) << rerun.error;
        EXPECT_EQ(rerun.Count(Action::Unchanged), cut.Count(Action::Copied));
        EXPECT_EQ(rerun.Count(Action::Copied), cut.files.size() - cut.Count(Action::Copied));
        EXPECT_TRUE(BackupVerifier::Verify(dest).ok);
    }
}

TEST(StoreBackup, CancellingKeepsWhatIsVerifiedAndNothingElse) {
    Store store;
    const std::string dest = store.folder / "backup";
    std::atomic<bool> cancel{false};
    StoreBackup::Options options;
    options.cancel = &cancel;
    options.progress = [&](const BackupProgress& p) {
        if (p.filesDone == 2 && p.bytesDone > 0) cancel = true;
    };
    const BackupReport report = Backup(store.path, {"20260301"}, dest, options);
    EXPECT_FALSE(report.ok);
    EXPECT_TRUE(report.cancelled);
    EXPECT_NE(report.error.find("cancelled"), std::string::npos) << report.error;
    EXPECT_EQ(report.Count(Action::Copied), 2u);
    ExpectNoPartialFiles(store.path, dest);
}

TEST(StoreBackup, AnUnreadableCardFileFailsTheBackupButNotTheOthers) {
    Store store;
    const std::string dest = store.folder / "backup";
    std::string error;
    std::optional<BackupPlan> plan = BackupPlan::Make(store.path, {"20260301"}, error);
    ASSERT_TRUE(plan) << error;
    // The card loses a file between the plan and the copy, as a failing card may.
    fs::rename(store.path + "/00000003.bkt", store.folder / "aside.bkt");
    const BackupReport report = StoreBackup(*plan, dest, {}).Run();
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.error.find("00000003.bkt"), std::string::npos) << report.error;
    EXPECT_EQ(report.Count(Action::Failed), 1u);
    EXPECT_EQ(report.Count(Action::Copied), report.files.size() - 1);
    EXPECT_FALSE(fs::exists(dest + "/SHA256SUMS"));  // not a finished backup
    ExpectNoPartialFiles(store.path, dest);
}

// A card file the recorder rewrites while it is copied: what was read is no state of
// the file, so it is read again; a file that keeps changing is reported, never kept.
TEST(StoreBackup, AFileRewrittenWhileItIsCopiedIsCopiedAgainOrReported) {
    struct Case {
        const char* name;
        int rewrites;  // copies of 00000001.bkt during which the card writes into it
        bool ok;
    };
    for (const Case& c : {Case{"once, appended to", 1, true},
                          Case{"on every try, in place", kBackupCopyTries, false}}) {
        SCOPED_TRACE(c.name);
        Store store;
        const std::string dest = store.folder / "backup";
        const std::string source = store.path + "/00000001.bkt";
        int rewritten = 0;
        StoreBackup::Options options;
        options.sourceBlockRead = [&](const std::string& path) {
            if (path != source || rewritten >= c.rewrites) return;
            ++rewritten;
            if (c.ok) {
                std::ofstream(path, std::ios::binary | std::ios::app) << "more recording";
            } else {
                // Same size, other bytes: only the times (and the bytes) tell.
                std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
                f.seekp(300);
                f.put(char(rewritten));
            }
        };
        const BackupReport report = Backup(store.path, {"20260301"}, dest, options);
        EXPECT_EQ(rewritten, c.rewrites);
        EXPECT_EQ(report.ok, c.ok) << report.error;
        const auto file = std::find_if(report.files.begin(), report.files.end(),
                                       [](const auto& f) { return f.path == "00000001.bkt"; });
        ASSERT_NE(file, report.files.end());
        if (c.ok) {
            EXPECT_EQ(file->action, Action::Copied);
            EXPECT_EQ(file->sha256, Sha256::OfFile(source).digest);
            EXPECT_TRUE(BackupVerifier::Verify(dest).ok);
            ExpectNoPartialFiles(store.path, dest);
        } else {
            EXPECT_EQ(file->action, Action::Failed);
            EXPECT_NE(file->error.find("changed while it was copied"), std::string::npos)
                << file->error;
            EXPECT_NE(report.error.find("00000001.bkt"), std::string::npos) << report.error;
            EXPECT_FALSE(fs::exists(dest + "/00000001.bkt"));
            EXPECT_FALSE(fs::exists(dest + "/SHA256SUMS"));  // nothing claims it verified
            EXPECT_TRUE(Temporaries(dest).empty());
        }
    }
}

TEST(StoreBackup, BadSourcesAndDestinationsAreRefusedWithoutWriting) {
    Store store;
    fs::create_directories(store.folder / "notastore/rdb");
    fs::create_directories(store.folder / "other");
    std::ofstream(store.folder / "other/notes.txt") << "keep me";
    fs::create_directories(store.path + "/sub");

    struct Case {
        std::string source, day, dest, message;
    };
    const Case cases[] = {
        {store.folder / "notastore", "20260301", store.folder / "b1", "is not a recording store"},
        {store.folder / "absent", "20260301", store.folder / "b2", "is not a folder"},
        {store.path, "20260305", store.folder / "b3", "has no recordings on 2026-03-05"},
        {store.path, "20260301", store.path, "lies inside the store"},
        {store.path, "20260301", store.path + "/sub/../sub/backup", "lies inside the store"},
        {store.path, "20260301", store.folder / "other", "holds other files (notes.txt)"},
    };
    const auto before = Snapshot(store.path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dest);
        std::string error;
        std::optional<BackupPlan> plan = BackupPlan::Make(c.source, {c.day}, error);
        if (plan) {
            const BackupReport report = StoreBackup(*plan, c.dest, {}).Run();
            EXPECT_FALSE(report.ok);
            error = report.error;
        }
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    EXPECT_EQ(Snapshot(store.path), before);
    EXPECT_FALSE(fs::exists(store.folder / "b3"));
    EXPECT_EQ(fs::file_size(store.folder / "other/notes.txt"), 7u);
}

}  // namespace
}  // namespace tavi
