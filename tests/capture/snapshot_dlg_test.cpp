// The image capture dialog on the offscreen platform: which pictures it takes, what
// the files are called and where they go, what it stores, what it tells the user; and
// the main window's capture button that opens it.

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <libexif/exif-data.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "base/write_failure_seam.h"
#include "capture/jpeg_reader.h"
#include "capture/snapshot_dlg.h"
#include "capture/snapshot_path.h"
#include "desktop/settings_store.h"
#include "main_window_fixture.h"
#include "widget_test_main.h"

namespace tavi {
namespace {

using test::RecordedMessageBoxes;
using test::ScriptedFolderBrowser;

// Stands in for the player: a test fills the slots, the dialog takes from them. Slots are numbered
// from 0, while file names count from 01, so stills[2] ends up in a file ending in _03.jpg.
class FixedStills : public ICaptureSource {
public:
    std::array<std::optional<StillPicture>, 6> stills;
    // Each picture is handed out once: the exchange leaves the slot empty, so a second call for
    // the same channel returns nothing until the test refills it. A channel outside 0 to 5 throws
    // from at().
    std::optional<StillPicture> TakeStill(int channel) override {
        return std::exchange(stills.at(channel), std::nullopt);
    }
};

// Records every box, and the hidden (temporary) files in `watched` while each is shown:
// a player that quits while a box is open must leave none.
class JpegErrorsToo : public RecordedMessageBoxes {
public:
    // Only captions that are not empty land here, so an empty list means that no box came with a
    // caption of its own.
    QStringList captions;
    // Left empty, no folder is looked at.
    QString watched;
    QStringList hiddenWhileShown;
    // Goes through ShowWithCaption() with a null caption, so both kinds of box end up in texts in
    // the order shown, and the hidden files are checked for both.
    void Show(QWidget* owner, const QString& text) override {
        ShowWithCaption(owner, QString(), text);
    }
    void ShowWithCaption(QWidget*, const QString& caption, const QString& text) override {
        if (!caption.isEmpty()) captions << caption;
        texts << text;
        // An empty path would make QDir list the current directory. The Files filter keeps "." and
        // ".." out of the result, although both match the pattern.
        if (!watched.isEmpty())
            hiddenWhileShown << QDir(watched).entryList({QStringLiteral(".*")},
                                                        QDir::Files | QDir::Hidden);
    }
};

// The time must be one that ParseDisplayTime() accepts, such as "2026-03-01 10:00:00": its result
// is dereferenced without a check.
StillPicture Still(const char* time, QColor colour, QSize size = QSize(64, 48)) {
    QImage image(size, QImage::Format_BGR888);
    image.fill(colour);
    return StillPicture{image, *ParseDisplayTime(time)};
}

// A picture that compresses badly, so that its file is written in many pieces.
StillPicture NoisyStill(const char* time) {
    // Neighbouring pixels differ strongly: (0, 0) is (0, 0, 0), (1, 0) is (131, 17, 0) and (2, 0)
    // is (6, 34, 0), since 262 wraps to 6. The pattern is fixed, so every call draws the same
    // picture.
    QImage image(QSize(320, 176), QImage::Format_BGR888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(
                x, y, QColor((x * 131 + y * 71) % 256, (x * 17 + y * 199) % 256, (x * y) % 256));
    return StillPicture{image, *ParseDisplayTime(time)};
}

// Returns the EXIF time as stored, with colons in the date. The two bracketed texts tell a file
// without EXIF data from one that only lacks this tag, so a failed comparison shows which it was.
QString DateTimeOriginal(const QString& file) {
    ExifData* data = exif_data_new_from_file(QFile::encodeName(file).constData());
    if (data == nullptr) return QStringLiteral("<no exif>");
    ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL);
    // The entry and its bytes belong to data, so the text is copied into a QString before the
    // unref below.
    QString text = e ? QString::fromLatin1(reinterpret_cast<const char*>(e->data))
                     : QStringLiteral("<missing>");
    exif_data_unref(data);
    return text;
}

// True when the GPS directory holds at least one entry. False also covers a file whose EXIF data
// cannot be loaded, so a test for "no GPS" should show by other means that the data is there.
bool HasGps(const QString& file) {
    ExifData* data = exif_data_new_from_file(QFile::encodeName(file).constData());
    if (data == nullptr) return false;
    const bool gps = data->ifd[EXIF_IFD_GPS]->count > 0;
    exif_data_unref(data);
    return gps;
}

// An unreadable file gives an invalid colour, whose components read as 0, so it does not come near
// any colour the tests expect.
QColor CentreColour(const QString& file) {
    std::string error;
    const auto back = ReadJpeg(QFile::encodeName(file).toStdString(), error);
    if (!back) return QColor();
    // Three bytes a pixel, rows from the top without padding: for a 64 x 48 picture the centre is
    // row 24, column 32, at byte 3 * (24 * 64 + 32) = 4704.
    const std::uint8_t* p =
        back->rgb.data() + 3 * ((back->height / 2) * back->width + back->width / 2);
    return QColor(p[0], p[1], p[2]);
}

// JPEG is lossy, so colours are compared with a tolerance for each component: 200 against 194
// passes, 200 against 193 does not.
bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
           std::abs(a.blue() - b.blue()) <= 6;
}

// Qt Test runs the private slots as tests, with init() before each one and before each data row.
// The dialogs work on the members below, which outlive them because each dialog is local to its
// test.
class SnapshotDlgTest : public QObject {
    Q_OBJECT

    // A fresh settings store and pictures folder for every test.
    std::unique_ptr<QTemporaryDir> home_;
    // The same object serves all tests; init() writes the path key again, so that no test sees the
    // folder a former one stored.
    CSettingsStore settings_;
    FixedStills stills_;
    ScriptedFolderBrowser browser_;
    JpegErrorsToo boxes_;
    QString folder_;

    // Only builds the dialog, without an owner. A test then calls OnInitDialog() before it presses
    // anything, or lets Run() do the whole round.
    std::unique_ptr<CSnapshotDlg> Dialog(std::optional<SideData> side = std::nullopt) {
        return std::make_unique<CSnapshotDlg>(nullptr, stills_, settings_, browser_, boxes_, side);
    }
    // Reads the settings and not the dialog: SavePath() may already show a changed folder that has
    // not been stored.
    QString Stored() const { return settings_.GetString("Tavi_CFG", "SnapshotPath"); }
    // Hidden files are listed too, so a forgotten temporary file breaks every exact comparison.
    // Sorting by name makes the order predictable.
    QStringList Files(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private slots:
    void init() {
        // Replacing the pointer also deletes the previous test's folder with all its files.
        home_ = std::make_unique<QTemporaryDir>();
        // The default pictures folder is derived from HOME, so this keeps the tests out of the
        // real user's pictures. The empty config folder matters as well: a user-dirs.dirs file
        // there could move Pictures elsewhere.
        qputenv("HOME", QFile::encodeName(home_->path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_->filePath("config")));
        // Assigning new values clears what the last test left: untaken pictures, the browser's
        // answer and titles, and the recorded boxes.
        stills_ = FixedStills{};
        browser_ = ScriptedFolderBrowser{};
        boxes_ = JpegErrorsToo{};
        folder_ = home_->filePath("shots");
        QDir().mkpath(folder_);
        settings_.WriteString("Tavi_CFG", "SnapshotPath", folder_);
    }

    void firstUseMakesAndStoresThePicturesFolder() {
        // An empty path stands for a first use; init() has just stored a real one.
        settings_.WriteString("Tavi_CFG", "SnapshotPath", QString());
        stills_.stills[0] = Still("2026-03-01 10:00:00", Qt::red);
        auto dlg = Dialog();
        QVERIFY(dlg->OnInitDialog());
        const QString expected = QDir(home_->path()).filePath("Pictures/image");
        QCOMPARE(dlg->SavePath(), expected);
        QVERIFY(QFileInfo(expected).isDir());
        QCOMPARE(Stored(), expected);  // before anything is pressed
        QCOMPARE(dlg->findChild<QLineEdit*>("savePath")->text(), expected);
    }

    void onlyChannelThreeGivesOneFile() {
        stills_.stills[2] = Still("2026-03-01 10:20:30", QColor(20, 200, 40));
        SideData side;
        // This flag and the two positions are what HasGps() looks for further down; the test
        // without side data expects no GPS entries.
        side.gpsValid = 1;
        std::strcpy(side.latitude, "3745.1234");
        std::strcpy(side.longitude, "-12225.5000");
        auto dlg = Dialog(side);
        QVERIFY(dlg->OnInitDialog());
        QCOMPARE(dlg->TimeStamp(), QStringLiteral("20260301_102030"));

        // Box 3 shows the picture; the others "No Image" in white on black.
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        const QImage shown = dlg->grab().toImage();
        // Only a near match is asked for here, while the black background of the empty boxes below
        // must match exactly.
        QVERIFY(Near(shown.pixelColor(CSnapshotDlg::BoxRect(2).center()), QColor(20, 200, 40)));
        for (int channel : {0, 1, 3, 4, 5}) {
            const QRect box = CSnapshotDlg::BoxRect(channel);
            // Three pixels in from the corner lies clear of the text in the middle, so this sees
            // the background alone.
            QCOMPARE(shown.pixelColor(box.topLeft() + QPoint(3, 3)), QColor(Qt::black));
            // The wording cannot be read from pixels, so light ones are counted: more than 20 with
            // a lightness above 200 means that something was written on the black.
            int white = 0;
            for (int x = box.left(); x <= box.right(); ++x)
                for (int y = box.top(); y <= box.bottom(); ++y)
                    if (shown.pixelColor(x, y).lightness() > 200) ++white;
            QVERIFY2(white > 20, qPrintable(QStringLiteral("no text in box %1").arg(channel + 1)));
        }

        dlg->OnOK();
        QCOMPARE(Files(folder_), QStringList{"20260301_102030_03.jpg"});
        const QString file = QDir(folder_).filePath("20260301_102030_03.jpg");
        QVERIFY(Near(CentreColour(file), QColor(20, 200, 40)));
        QCOMPARE(DateTimeOriginal(file), QStringLiteral("2026:03:01 10:20:30"));
        QVERIFY(HasGps(file));
        // The fixed text, then what was written where, with the information icon.
        const QString done = CSnapshotDlg::kCompleted + "\nSaved 1 picture(s) in " +
                             QDir::toNativeSeparators(folder_) + ":\n20260301_102030_03.jpg";
        QCOMPARE(boxes_.texts, QStringList{done});
        // The same text in both lists shows that the one box was an information box, not a
        // warning.
        QCOMPARE(boxes_.informations, QStringList{done});
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
    }

    // The highest-numbered channel with a picture names every file; each file keeps its
    // own picture's time inside.
    void filesNamedAfterTheHighestChannel() {
        // Channel 1 has the later time on purpose: if the names followed the newest picture or the
        // lowest channel, they would say 100005 instead of 100002.
        stills_.stills[0] = Still("2026-03-01 10:00:05", Qt::red);
        stills_.stills[3] = Still("2026-03-01 10:00:02", Qt::blue);
        auto dlg = Dialog();
        QVERIFY(dlg->OnInitDialog());
        dlg->OnOK();
        QCOMPARE(Files(folder_), (QStringList{"20260301_100002_01.jpg", "20260301_100002_04.jpg"}));
        const QDir dir(folder_);
        QVERIFY(Near(CentreColour(dir.filePath("20260301_100002_01.jpg")), Qt::red));
        QVERIFY(Near(CentreColour(dir.filePath("20260301_100002_04.jpg")), Qt::blue));
        QCOMPARE(DateTimeOriginal(dir.filePath("20260301_100002_01.jpg")),
                 QStringLiteral("2026:03:01 10:00:05"));
        // The time read from this same file just above proves that its EXIF data loads, so false
        // really means no GPS entries.
        QVERIFY(!HasGps(dir.filePath("20260301_100002_01.jpg")));  // no side data, no fix
    }

    void fullSizePictureIsSaved() {
        // Far larger than the other test pictures, so a file made from a scaled-down preview would
        // fail the size checks.
        stills_.stills[5] = Still("2026-03-01 11:00:00", Qt::yellow, QSize(1280, 720));
        auto dlg = Dialog();
        QVERIFY(dlg->OnInitDialog());
        dlg->OnOK();
        std::string error;
        const auto back = ReadJpeg(
            QFile::encodeName(QDir(folder_).filePath("20260301_110000_06.jpg")).toStdString(),
            error);
        QVERIFY2(back, error.c_str());
        QCOMPARE(back->width, 1280);
        QCOMPARE(back->height, 720);
    }

    void cancelAfterChangeStoresNothing() {
        stills_.stills[1] = Still("2026-03-01 10:00:00", Qt::red);
        const QString other = home_->filePath("other");
        QDir().mkpath(other);
        browser_.answer = other;
        auto dlg = Dialog();
        QVERIFY(dlg->OnInitDialog());
        dlg->OnChangePath();
        QCOMPARE(browser_.titles, QStringList{"Select the image path..."});
        QCOMPARE(dlg->findChild<QLineEdit*>("savePath")->text(), other);
        QCOMPARE(Stored(), folder_);  // nothing stored until "Save"
        // Cancelling must drop the new folder: neither the setting nor either folder may have
        // changed afterwards.
        dlg->reject();
        QCOMPARE(Stored(), folder_);
        QVERIFY(Files(other).isEmpty());
        QVERIFY(Files(folder_).isEmpty());
    }

    void browserCancelledKeepsThePath() {
        stills_.stills[1] = Still("2026-03-01 10:00:00", Qt::red);
        auto dlg = Dialog();
        QVERIFY(dlg->OnInitDialog());
        // No answer was scripted, which plays the user closing the browser without a choice.
        dlg->OnChangePath();
        QCOMPARE(dlg->SavePath(), folder_);
    }

    void saveStoresTheChangedFolder() {
        stills_.stills[1] = Still("2026-03-01 10:00:00", Qt::red);
        const QString other = home_->filePath("other");
        QDir().mkpath(other);
        browser_.answer = other;
        auto dlg = Dialog();
        QVERIFY(dlg->OnInitDialog());
        dlg->OnChangePath();
        dlg->OnOK();
        QCOMPARE(Stored(), other);
        QCOMPARE(Files(other), QStringList{"20260301_100000_02.jpg"});
    }

    void noPictureTellsTheUserAndEnds() {
        auto dlg = Dialog();
        // Run() is called without OnInitDialog() before it, and with all slots empty it must
        // return at once rather than wait in a modal loop.
        QCOMPARE(dlg->Run(), int(QDialog::Rejected));
        QCOMPARE(boxes_.texts, QStringList{CSnapshotDlg::kNoImages});
        QVERIFY(!dlg->isVisible());
    }

    // The stored folder is gone: nothing can be written, the user is told so instead of
    // "Completed", and the pictures stay for a save elsewhere.
    void failedSaveSaysSoAndKeepsThePictures() {
        stills_.stills[0] = Still("2026-03-01 10:00:00", Qt::red);
        stills_.stills[4] = Still("2026-03-01 10:00:01", Qt::green);
        const QString gone = home_->filePath("unplugged");
        settings_.WriteString("Tavi_CFG", "SnapshotPath", gone);
        auto dlg = Dialog();
        QVERIFY(dlg->OnInitDialog());
        // Removed only after OnInitDialog(), because that step can create the folder, as the
        // first-use test shows. Removing it earlier might leave a folder to save into.
        QDir(gone).removeRecursively();
        dlg->OnOK();
        QCOMPARE(boxes_.texts.size(), 1);
        QVERIFY2(boxes_.texts[0].startsWith("2 of 2 capture image(s) could not be saved"),
                 qPrintable(boxes_.texts[0]));
        QVERIFY2(boxes_.texts[0].contains("Cannot open"), qPrintable(boxes_.texts[0]));
        QVERIFY(dlg->result() != QDialog::Accepted);
        QVERIFY(!QFileInfo::exists(gone));

        // The source is not refilled, and it gives each picture only once, so this second save can
        // succeed only with the pictures the dialog kept.
        browser_.answer = folder_;
        dlg->OnChangePath();
        dlg->OnOK();
        QVERIFY(
            boxes_.texts.last().startsWith(CSnapshotDlg::kCompleted + "\nSaved 2 picture(s) in "));
        // Both names carry 100001, the time of channel 5, although the picture of channel 1 was
        // taken at 10:00:00.
        QVERIFY(boxes_.texts.last().endsWith(":\n20260301_100001_01.jpg\n20260301_100001_05.jpg"));
        // Two boxes were shown by now, but only the successful one counts as information.
        QCOMPARE(boxes_.informations.size(), 1);
        QCOMPARE(Files(folder_), (QStringList{"20260301_100001_01.jpg", "20260301_100001_05.jpg"}));
    }

    // The library refuses a picture: that picture is abandoned, the others are
    // written, and the one message names the file with the library's reason.
    void libraryErrorAbandonsOnlyThatPicture() {
        // 70000 pixels is wider than the 65500 the JPEG library allows, so it refuses the picture
        // whatever its content.
        stills_.stills[0] = Still("2026-03-01 10:00:00", Qt::red, QSize(70000, 2));
        stills_.stills[1] = Still("2026-03-01 10:00:00", Qt::green);
        auto dlg = Dialog();
        QVERIFY(dlg->OnInitDialog());
        dlg->OnOK();
        QCOMPARE(boxes_.captions, QStringList{});
        QCOMPARE(boxes_.texts.size(), 1);
        QVERIFY2(boxes_.texts[0].startsWith("1 of 2 capture image(s) could not be saved"),
                 qPrintable(boxes_.texts[0]));
        QVERIFY2(boxes_.texts[0].contains(QRegularExpression("\n20260301_100000_01.jpg: .*65500")),
                 qPrintable(boxes_.texts[0]));
        QCOMPARE(Files(folder_), QStringList{"20260301_100000_02.jpg"});
    }

    void fullDisk_data() {
        // Half pictures put the end of the disk in the middle of a file: 3 halves are 1.5
        // pictures, so 01 fits and 02 breaks off; 11 halves are 5.5, so only 06 fails.
        QTest::addColumn<int>("budgetInPictures");  // halves of a picture the disk takes
        QTest::addColumn<QStringList>("saved");
        const QStringList all{"01", "02", "03", "04", "05", "06"};
        QTest::newRow("full from the start") << 0 << QStringList{};
        QTest::newRow("fills in the second picture") << 3 << QStringList{"01"};
        QTest::newRow("fills in the last picture") << 11 << all.mid(0, 5);
    }

    // A disk that fills up while six pictures are saved: one message, after every
    // picture was tried, names each file that failed and why; no library box; no
    // temporary file, not even while the message is open (a player that quits then
    // leaves none behind); the files that fit are complete.
    void fullDisk() {
        QFETCH(int, budgetInPictures);
        QFETCH(QStringList, saved);
        // A first save without a limit measures how large one picture gets, so the budgets need no
        // fixed byte counts that depend on the encoder.
        const QString measure = home_->filePath("measure");
        QDir().mkpath(measure);
        for (int channel = 0; channel < kPlayerChannels; ++channel)
            stills_.stills[channel] = NoisyStill("2026-03-01 10:00:00");
        auto first = Dialog();
        QVERIFY(first->OnInitDialog());
        browser_.answer = measure;
        first->OnChangePath();
        first->OnOK();
        QCOMPARE(boxes_.texts.size(), 1);
        QVERIFY(boxes_.texts[0].startsWith(CSnapshotDlg::kCompleted + "\nSaved 6 picture(s) in "));
        const qint64 pictureBytes =
            QFileInfo(QDir(measure).filePath("20260301_100000_01.jpg")).size();
        // Makes sure the noise really gives a large file, so that half a picture is still a good
        // number of bytes.
        QVERIFY(pictureBytes > 16 * 1024);

        // Forgets the box of the measuring save, so that the counts below concern the full disk
        // alone.
        boxes_ = JpegErrorsToo{};
        boxes_.watched = folder_;
        // The measuring dialog has emptied the slots, so they are filled again with the same
        // pictures, whose size is now known.
        for (int channel = 0; channel < kPlayerChannels; ++channel)
            stills_.stills[channel] = NoisyStill("2026-03-01 10:00:00");
        // One budget is shared by all six files. With a picture of 40000 bytes and 3 halves it is
        // 60000: the first file uses 40000 and the second runs out after 20000. Declared before
        // the dialog, which holds a pointer to it, so it is destroyed later.
        WriteFailureSeam disk(std::uint64_t(pictureBytes * budgetInPictures / 2), ENOSPC);
        auto dlg = Dialog();
        dlg->SetWriteFailureSeam(&disk);
        QVERIFY(dlg->OnInitDialog());
        // The measuring save stored its own folder as the path, so the dialog has to be led back
        // to folder_.
        browser_.answer = folder_;
        dlg->OnChangePath();
        dlg->OnOK();

        QCOMPARE(boxes_.captions, QStringList{});
        QCOMPARE(boxes_.texts.size(), 1);
        const QString message = boxes_.texts[0];
        const int failed = 6 - int(saved.size());
        QVERIFY2(
            message.startsWith(QStringLiteral("%1 of 6 capture image(s) could not be saved in %2:")
                                   .arg(failed)
                                   .arg(folder_)),
            qPrintable(message));
        // The first line is the summary checked above; each line after it stands for one failed
        // file.
        const QStringList lines = message.split('\n').mid(1);
        QCOMPARE(lines.size(), failed);
        QStringList expectedFiles;
        for (const QString& line : lines) {
            // Everything before the first ": " is the file name. The rest is the reason, which may
            // contain more colons and is therefore taken to the end of the line.
            expectedFiles << line.section(QStringLiteral(": "), 0, 0);
            // The reason may come in either wording, the system's text for ENOSPC or the JPEG
            // library's own write error.
            QVERIFY2(line.section(QStringLiteral(": "), 1)
                         .contains(QRegularExpression("No space left on device|out of disk space")),
                     qPrintable(line));
        }
        QStringList files;
        for (const QString& number : saved) files << "20260301_100000_" + number + ".jpg";
        QStringList failedFiles;
        // The failed files must be the ones after those that fit, in channel order: with one
        // saved, the numbers run from 02 to 06.
        for (int channel = int(saved.size()) + 1; channel <= kPlayerChannels; ++channel)
            failedFiles << QStringLiteral("20260301_100000_%1.jpg").arg(channel, 2, 10, QChar('0'));
        QCOMPARE(expectedFiles, failedFiles);
        QCOMPARE(boxes_.hiddenWhileShown, QStringList{});
        QCOMPARE(Files(folder_), files);
        for (const QString& file : files) {
            std::string error;
            // A name in the folder proves little, so each file is decoded to show that it was
            // written whole.
            QVERIFY2(ReadJpeg(QFile::encodeName(QDir(folder_).filePath(file)).toStdString(), error),
                     error.c_str());
        }
        QVERIFY(dlg->result() != QDialog::Accepted);
    }

    void existingFileIsReplaced() {
        // Exactly the name the dialog will choose for this picture, so the save must meet it.
        // Closing it flushes the old text to disk first.
        QFile old(QDir(folder_).filePath("20260301_100000_01.jpg"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older picture");
        old.close();
        stills_.stills[0] = Still("2026-03-01 10:00:00", Qt::blue);
        auto dlg = Dialog();
        QVERIFY(dlg->OnInitDialog());
        dlg->OnOK();
        QVERIFY(Near(CentreColour(old.fileName()), Qt::blue));
        QCOMPARE(Files(folder_), QStringList{"20260301_100000_01.jpg"});
    }

    // --- the main window's button --------------------------------------------------
    void captureButtonDoesNothingWhileStopped() {
        test::MainWindow w;
        w.playback->ForceState(PlaybackState::Stopped);
        w.Click(kIdImageCapture);
        // Waits a while, so that a request or box that came late from the event loop would be
        // noticed too.
        QTest::qWait(700);
        QCOMPARE(w.TakeCalls(), std::vector<std::string>{});
        QVERIFY(w.boxes.texts.isEmpty());
    }

    void captureButtonAsksThenShowsTheDialog() {
        test::MainWindow w;
        w.playback->ForceState(PlaybackState::Play);
        w.playback->stills[3] = Still("2026-03-01 09:30:00", Qt::cyan);
        // Press "Save" once the modal dialog is up.
        QTimer poll;
        // A modal dialog runs its own event loop, in which this timer keeps firing, so the button
        // can be pressed from inside it. Until the dialog is up the cast gives null and the next
        // tick tries again.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dlg = qobject_cast<CSnapshotDlg*>(QApplication::activeModalWidget())) {
                // Stopped before OnOK(), so that no later tick can press "Save" a second time.
                poll.stop();
                dlg->OnOK();
            }
        });
        poll.start(20);
        w.Click(kIdImageCapture);
        // Directly after the click only the request has gone out; the dialog follows later, once
        // events are processed in the wait below.
        QCOMPARE(w.TakeCalls(), std::vector<std::string>{"RequestCapture"});
        QTRY_COMPARE_WITH_TIMEOUT(w.boxes.informations.size(), qsizetype(1), 10000);
        QVERIFY(
            w.boxes.texts.size() == 1 &&
            w.boxes.texts[0].startsWith(CSnapshotDlg::kCompleted + "\nSaved 1 picture(s) in ") &&
            w.boxes.texts[0].endsWith("20260301_093000_04.jpg"));
        const std::vector<std::string> taken = w.TakeCalls();
        QCOMPARE(taken.size(), std::size_t(6));
        // Looks in the folder the settings name, so it also shows that the window's dialog saved
        // where the stored path says.
        QCOMPARE(Files(Stored()), QStringList{"20260301_093000_04.jpg"});
    }
};

}  // namespace
}  // namespace tavi

TAVI_WIDGET_TEST_MAIN(tavi::SnapshotDlgTest)
#include "snapshot_dlg_test.moc"
