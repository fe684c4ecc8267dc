// The still picture of a capture, converted in one pass from the decoder's planes, against
// the way it was made before: the bottom-up BGR conversion of the tile's conversion buffer,
// turned top row first.

#include <cstring>
#include <random>

#include <QtTest>

#include "display/still_image.h"
#include "tests/video/convert_test_support.h"

Q_DECLARE_METATYPE(tavi::BgrForm)

namespace tavi {
namespace {

// The bottom-up conversion turned over: the still picture of earlier versions.
QImage ConvertedThenTurned(const test::Picture& p, BgrForm form) {
    CDither dither;
    if (!dither.PrepareBuffer(p.width, p.height)) return {};
    const std::uint8_t* bgr = dither.ConvertBgr24(p.planes(), p.width, p.height, form);
    if (bgr == nullptr) return {};
    // A 1 x 1 picture comes back from mirrored() still over the buffer: copied out.
    return QImage(bgr, p.width, p.height, qsizetype(3) * p.width, QImage::Format_BGR888)
        .mirrored(false, true)
        .copy();
}

// The first row whose pixels differ, or -1.
int FirstDifferentRow(const QImage& actual, const QImage& expected) {
    const qsizetype rowBytes = qsizetype(3) * expected.width();
    for (int r = 0; r < expected.height(); ++r) {
        if (std::memcmp(actual.constScanLine(r), expected.constScanLine(r), rowBytes) != 0) {
            return r;
        }
    }
    return -1;
}

class StillImageTest : public QObject {
    Q_OBJECT

private slots:
    void matchesTheConversionTurnedTopRowFirst_data();
    void matchesTheConversionTurnedTopRowFirst();
    void missingPlanesOrSizeGiveNoPicture();
};

void StillImageTest::matchesTheConversionTurnedTopRowFirst_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<BgrForm>("form");
    // Odd sizes (rows of 3W bytes that are no multiple of 4, an extra bottom row and column
    // that borrow their neighbour's chroma), pictures without chroma, and the widths around
    // the vector blocks.
    const struct {
        int width;
        int height;
    } sizes[] = {{1, 1}, {1, 6}, {7, 1}, {3, 3}, {17, 9}, {33, 7}, {65, 4}, {97, 31}, {721, 5}};
    for (const auto& s : sizes) {
        for (const BgrForm form : {BgrForm::kFast, BgrForm::kTable}) {
            QTest::addRow("%dx%d %s", s.width, s.height, form == BgrForm::kFast ? "fast" : "table")
                << s.width << s.height << form;
        }
    }
}

// Random planes: every row and every chroma row differ, so a still with a row turned the
// wrong way or a pair of rows given another chroma row does not pass.
void StillImageTest::matchesTheConversionTurnedTopRowFirst() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(BgrForm, form);
    std::mt19937 rng(std::uint32_t(width * 1000 + height));
    const test::Picture p = test::RandomPicture(width, height, rng);
    const QImage expected = ConvertedThenTurned(p, form);
    QVERIFY(!expected.isNull());

    const QImage still = StillImage(p.planes(), width, height, form);
    QCOMPARE(still.format(), QImage::Format_BGR888);
    QCOMPARE(still.size(), QSize(width, height));
    QCOMPARE(FirstDifferentRow(still, expected), -1);
}

void StillImageTest::missingPlanesOrSizeGiveNoPicture() {
    std::mt19937 rng(3);
    const test::Picture p = test::RandomPicture(8, 4, rng);
    QVERIFY(!StillImage(p.planes(), 8, 4).isNull());
    for (const YuvPlanes& missing :
         {YuvPlanes{nullptr, p.u.data(), p.v.data()}, YuvPlanes{p.y.data(), nullptr, p.v.data()},
          YuvPlanes{p.y.data(), p.u.data(), nullptr}}) {
        QVERIFY(StillImage(missing, 8, 4).isNull());
    }
    QVERIFY(StillImage(p.planes(), 0, 4).isNull());
    QVERIFY(StillImage(p.planes(), 8, -1).isNull());
    // One row has no chroma: none is needed.
    QVERIFY(!StillImage(YuvPlanes{p.y.data(), nullptr, nullptr}, 8, 1).isNull());
}

}  // namespace

int RunStillImageTests(int argc, char** argv) {
    StillImageTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace tavi

#include "still_image_test.moc"
