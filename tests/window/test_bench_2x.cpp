// The bench on a screen of two device pixels per layout pixel: the bitmap
// has the screen's pixels and the double-size pictures, and every place on it
// is still reckoned in layout pixels.
#include "window/widgets/picture_box.h"
#include "tests/support/bench_wires.h"
#include "tests/support/double_size.h"
#include "tests/support/lab_fixture.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <cmath>

using testing_support::drawBench;
using testing_support::Lab;

namespace {

// Before the application object exists, which fixes the ratio.
const bool kScaled = qputenv("QT_SCALE_FACTOR", "2");

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kSilver = 0xFFC0C0C0;

const QList<QList<QPoint>> &kWirePoints = testing_support::kBenchWires;

using testing_support::halved;

int difference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The 2 x 2 device pixels of one layout pixel all have the colour.
bool blockIs(const QImage &image, QPoint p, QRgb colour)
{
    return testing_support::everyPixel(image, p.x(), p.y(),
                                       [colour](QRgb q) { return (q | 0xFF000000u) == colour; });
}

} // namespace

class TestBench2x : public QObject {
    Q_OBJECT

    std::unique_ptr<Lab> lab;
    TForm1 &form() { return *lab->form; }

private slots:
    void initTestCase() { QVERIFY(kScaled); }
    void init() { lab = std::make_unique<Lab>(); }
    void cleanup() { lab.reset(); }

    void canvasesAtTheScreensPixels()
    {
        QCOMPARE(form().devicePixelRatioF(), 2.0);
        const QImage &bench = form().Img_osn->canvas();
        QCOMPARE(bench.size(), QSize(1282, 946));
        QCOMPARE(bench.devicePixelRatio(), 2.0);
        QCOMPARE(bench.deviceIndependentSize(), QSizeF(641, 473));
        QCOMPARE(form().Img_shema->canvas().size(), QSize(586, 360));
        // The controls keep their layout sizes.
        QCOMPARE(form().Img_osn->size(), QSize(641, 473));
        QCOMPARE(form().Img_amp->size(), QSize(197, 159));
        QCOMPARE(form().Img_str->size(), QSize(10, 42));
    }

    void diagramCopyAtTwice()
    {
        // The circuit diagram's copy: 293 x 180 layout pixels, the diagram's
        // 174 rows of near-black lines, white below and round them, the
        // white left out where the control shows it.
        PictureBox *schema = form().Img_shema;
        const QImage &canvas = schema->canvas();
        QCOMPARE(canvas.devicePixelRatio(), 2.0);
        int ink = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                const QRgb c = canvas.pixel(x, y);
                if (y >= 2 * 174)
                    QVERIFY2(c == kWhite, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                ink += qRed(c) <= 3 && qGreen(c) <= 3 && qBlue(c) <= 3;
            }
        QVERIFY2(ink > 4 * 1000, qPrintable(QString::number(ink)));
        const QImage shown = schema->shownCanvas();
        QCOMPARE(shown.devicePixelRatio(), 2.0);
        QCOMPARE(qAlpha(shown.pixel(0, shown.height() - 1)), 0);
        QCOMPARE(qAlpha(shown.pixel(2 * 100, 2 * 100)), 0);
    }

    void halvedMatchesTheSingleSizeBench_data()
    {
        QTest::addColumn<int>("switchOn");
        QTest::addColumn<int>("pos");
        for (int on : {0, 1})
            for (int pos : {0, 2, 5})
                QTest::addRow("switch %s, position %d", on ? "closed" : "open", pos) << on << pos;
    }
    void halvedMatchesTheSingleSizeBench()
    {
        QFETCH(int, switchOn);
        QFETCH(int, pos);
        drawBench(form(), switchOn, pos);
        const QImage large = form().Img_osn->canvas().copy();
        // The same drawing on a bitmap of one device pixel per layout pixel
        // uses the pictures at their own size, as on a 96 dpi screen.
        QImage &canvas = form().Img_osn->canvas();
        canvas = QImage(641, 473, QImage::Format_RGB32);
        drawBench(form(), switchOn, pos);
        const QImage single = form().Img_osn->canvas();
        const QImage reduced = halved(large);
        QCOMPARE(reduced.size(), single.size());

        long long total = 0;
        int far = 0;
        for (int y = 0; y < single.height(); ++y)
            for (int x = 0; x < single.width(); ++x) {
                const int d = difference(reduced.pixel(x, y), single.pixel(x, y));
                total += d;
                far += d > 64;
            }
        const double mean = double(total) / (single.width() * single.height());
        // Edges of letters and of round shapes fall differently at two sizes,
        // most of all round the lamp's disc, where the key colour meets it;
        // a piece out of place by one pixel makes hundreds of far pixels.
        QVERIFY2(mean < 1.0 && far < 300, qPrintable(QStringLiteral("mean %1, far %2").arg(mean).arg(far)));
    }

    void wiresAtTwiceTheirPoints()
    {
        const QImage &bench = form().Img_osn->canvas();
        for (const QList<QPoint> &wire : kWirePoints)
            for (qsizetype i = 0; i + 1 < wire.size(); ++i) {
                const QPoint a = wire[i], b = wire[i + 1];
                const QPoint dir((b.x() > a.x()) - (b.x() < a.x()), (b.y() > a.y()) - (b.y() < a.y()));
                const QPoint across(dir.y(), dir.x());
                const int steps = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
                for (int s = 0; s <= steps; ++s) {
                    const QPoint p = a + s * dir;
                    // Three layout pixels wide, centred on the point.
                    for (int w = -1; w <= 1; ++w)
                        QVERIFY2(blockIs(bench, p + w * across, kSilver),
                                 qPrintable(QStringLiteral("wire at %1,%2").arg(p.x() + w * across.x())
                                                .arg(p.y() + w * across.y())));
                }
            }
        // Beside the wires, where nothing else is drawn, the bench is white.
        for (const QPoint p : {QPoint(618, 300), QPoint(622, 300), QPoint(400, 437), QPoint(400, 441),
                               QPoint(8, 320), QPoint(12, 320), QPoint(100, 293), QPoint(100, 297),
                               QPoint(280, 234), QPoint(280, 238)})
            QVERIFY2(blockIs(bench, p, kWhite), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    }

    void dotsInTheirBoxes_data()
    {
        QTest::addColumn<QRect>("box");
        QTest::newRow("wire 6 meets wire 5") << QRect(367, 234, 6, 6);
        QTest::newRow("wire 7 meets wire 4") << QRect(558, 234, 6, 6);
    }
    void dotsInTheirBoxes()
    {
        QFETCH(QRect, box);
        const QImage &bench = form().Img_osn->canvas();
        const QPointF centre = QRectF(box).center() * 2;
        int silver = 0;
        for (int y = 2 * box.top() - 4; y < 2 * (box.bottom() + 1) + 4; ++y)
            for (int x = 2 * box.left() - 4; x < 2 * (box.right() + 1) + 4; ++x) {
                const double r = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
                const QRgb p = bench.pixel(x, y) | 0xFF000000u;
                if (r < 4.5)
                    QVERIFY2(p == kSilver, qPrintable(QStringLiteral("dot at %1,%2").arg(x).arg(y)));
                silver += p == kSilver;
            }
        QVERIFY(silver > 100);
        // Just outside its box and off the wires, the bench is white.
        QVERIFY(blockIs(bench, box.bottomRight() + QPoint(2, 2), kWhite));
        QVERIFY(blockIs(bench, box.topLeft() - QPoint(2, 2), kWhite));
    }

    void needleTipOverItsTickInLayoutPixels_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("offset");
        QTest::newRow("position 0: full scale") << 0 << 150;
        QTest::newRow("position 2: 15 divisions") << 2 << 90;
        QTest::newRow("position 4: 5 divisions") << 4 << 30;
    }
    void needleTipOverItsTickInLayoutPixels()
    {
        QFETCH(int, position);
        QFETCH(int, offset);
        testing_support::skipPauses(form());
        switch (position) {
        case 0: form().Img_kl0Click(form().Img_kl0); break;
        case 2: form().Img_kl2Click(form().Img_kl2); break;
        default: form().Img_kl4Click(form().Img_kl4); break;
        }
        form().Img_vklClick(form().Img_vkl);
        QCOMPARE(form().Img_str->pos(), QPoint(63 + offset, 72));
        QCOMPARE(form().Img_str1->pos(), QPoint(398 + offset, 72));

        form().resize(1008, 695);
        form().Button2Click(form().Button2);
        const QImage shot = form().GroupBox3->grab().toImage();
        QCOMPARE(shot.size(), form().GroupBox3->size() * 2);
        // In the group box the ammeter's scale ticks stand at x 67 + 6k and
        // the voltmeter's at 402 + 6k, rows 61..70 for a long tick; the
        // needle's tip, columns 4..5 of the needle, from row 72.
        for (const int tick : {67 + offset, 402 + offset}) {
            for (int y = 2 * 61; y < 2 * 71; ++y)
                for (int dx = 0; dx < 2; ++dx)
                    QVERIFY2(qGray(shot.pixel(2 * tick + dx, y)) < 90,
                             qPrintable(QStringLiteral("tick at %1,%2").arg(2 * tick + dx).arg(y)));
            for (int y = 2 * 72; y < 2 * 80; ++y) {
                for (int dx = 0; dx < 4; ++dx)
                    QVERIFY2(qGray(shot.pixel(2 * tick + dx, y)) < 60,
                             qPrintable(QStringLiteral("tip at %1,%2").arg(2 * tick + dx).arg(y)));
                // The face shows on both sides of the tip.
                QVERIFY(qGray(shot.pixel(2 * tick - 1, y)) > 200);
                QVERIFY(qGray(shot.pixel(2 * tick + 4, y)) > 200);
            }
        }
    }

    void realDetailNotAnEnlargement()
    {
        // The scale line is one layout pixel thick: two device rows, with
        // the face right above and below it, and a short tick one layout
        // pixel wide. An enlarged single-size picture would show the same,
        // so the lettering decides: its edges have device pixels of their
        // own, not pairs.
        const QImage &bench = form().Img_osn->canvas();
        int unpaired = 0;
        for (int y = 2 * 32; y < 2 * 42; y += 2)
            for (int x = 2 * 35; x < 2 * (35 + 197); x += 2)
                unpaired += difference(bench.pixel(x, y), bench.pixel(x + 1, y)) > 40
                            || difference(bench.pixel(x, y), bench.pixel(x, y + 1)) > 40;
        QVERIFY2(unpaired > 100, qPrintable(QString::number(unpaired)));
        for (int x = 2 * (35 + 24); x < 2 * (35 + 175); ++x) {
            QVERIFY(qGray(bench.pixel(x, 2 * 45)) < 90);
            QVERIFY(qGray(bench.pixel(x, 2 * 45 + 1)) < 90);
            QVERIFY(qGray(bench.pixel(x, 2 * 44 + 1)) > 200);
        }
    }
};

QTEST_MAIN(TestBench2x)
#include "test_bench_2x.moc"
