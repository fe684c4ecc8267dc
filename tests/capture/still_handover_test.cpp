// The hand-over of a still picture from a video tile to the capture dialog while the
// play thread keeps presenting pictures and completing capture requests. Run under
// ThreadSanitizer (scripts/tsan-capture.sh) it also shows that the hand-over is free of
// data races; here it checks that a picture never arrives with another picture's time.

#include <QApplication>
#include <QTest>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "display/video_manager4.h"
#include "store/display_time.h"
#include "store/frame_descriptor.h"

namespace tavi {
namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 16;
constexpr int kLevels = 40;  // distinct pictures, told apart by their grey level
constexpr DisplayTime kStart = 1'700'000'000;

struct GreyPicture {
    std::vector<std::uint8_t> y, u, v;
    explicit GreyPicture(int level)
        : y(std::size_t(kWidth) * kHeight, std::uint8_t(20 + 5 * level)),
          u(std::size_t(kWidth / 2) * (kHeight / 2), 128),
          v(std::size_t(kWidth / 2) * (kHeight / 2), 128) {}
    YuvPlanes Planes() const { return {y.data(), u.data(), v.data()}; }
};

FrameDescriptor PictureNumber(int k) {
    FrameDescriptor d;
    d.seconds = kStart + k;
    d.width = kWidth;
    d.height = kHeight;
    return d;
}

class StillHandoverTest : public QObject {
    Q_OBJECT

private slots:
    void pictureAndTimeTravelTogether() {
        std::vector<GreyPicture> pictures;
        for (int level = 0; level < kLevels; ++level) pictures.emplace_back(level);
        QWidget area;
        CVideoManager4 tile(0, nullptr, &area);
        tile.Stage().SetVisible(true);
        tile.Stage().PrepareBuffer(kWidth, kHeight);

        // The grey each picture gives, taken one at a time.
        std::map<int, int> greyOfLevel;
        for (int level = 0; level < kLevels; ++level) {
            tile.Stage().SetCapturePending(1);
            tile.Stage().SetCaptureReady(0);
            tile.Stage().NewPicture(pictures[level].Planes(), PictureNumber(level));
            const std::optional<StillPicture> still = tile.TakeCapture();
            QVERIFY(still);
            QCOMPARE(still->time, kStart + level);
            greyOfLevel[level] = still->image.pixelColor(kWidth / 2, kHeight / 2).red();
        }
        std::set<int> greys;
        for (const auto& [level, grey] : greyOfLevel) greys.insert(grey);
        QCOMPARE(int(greys.size()), kLevels);

        // The play thread presents pictures without pause; this thread asks for stills
        // and takes them as the dialog does.
        std::atomic<bool> stop{false};
        std::thread play([&] {
            for (int k = 0; !stop.load(); ++k) {
                tile.Stage().NewPicture(pictures[k % kLevels].Planes(), PictureNumber(k));
            }
        });
        // Rounds go on until enough stills were taken: on a loaded machine the play thread
        // may not run at all for thousands of rounds.
        constexpr int kStillsWanted = 300;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int taken = 0;
        QString mismatch;
        while (taken < kStillsWanted && mismatch.isEmpty() &&
               std::chrono::steady_clock::now() < giveUp) {
            tile.Stage().SetCapturePending(1);
            tile.Stage().SetCaptureReady(0);
            std::this_thread::yield();
            const std::optional<StillPicture> still = tile.TakeCapture();
            if (!still) continue;
            ++taken;
            const int level = int((still->time - kStart) % kLevels);
            const int grey = still->image.pixelColor(kWidth / 2, kHeight / 2).red();
            if (grey != greyOfLevel[level]) {
                mismatch = QStringLiteral("time %1 came with the grey of another picture")
                               .arg(still->time);
            }
            // Once handed over, the request is over.
            if (tile.TakeCapture()) mismatch = QStringLiteral("a still was handed over twice");
        }
        stop = true;
        play.join();
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(taken, kStillsWanted);
    }
};

}  // namespace
}  // namespace tavi

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    tavi::StillHandoverTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "still_handover_test.moc"
