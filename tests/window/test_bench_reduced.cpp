// The bench on a screen of fewer device pixels than layout pixels (the whole
// window scaled down to fit a small screen): the bitmap keeps the layout's
// pixels and the pictures their own size, and the bench is shown smoothly
// reduced, not with every fourth pixel dropped.
#include "window/widgets/picture_box.h"
#include "tests/support/lab_fixture.h"

#include <QTest>

#include <cmath>

using testing_support::Lab;

namespace {

// Before the application object exists, which fixes the ratio.
const bool kScaled = qputenv("QT_SCALE_FACTOR", "0.75");

double meanDifference(const QImage &a, const QImage &b)
{
    long long total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return double(total) / (3.0 * a.width() * a.height());
}

} // namespace

class TestBenchReduced : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(kScaled); }

    void canvasKeepsTheLayoutsPixels()
    {
        Lab lab;
        QCOMPARE(lab.form->devicePixelRatioF(), 0.75);
        const QImage &bench = lab.form->Img_osn->canvas();
        QCOMPARE(bench.size(), QSize(641, 473));
        QCOMPARE(bench.devicePixelRatio(), 1.0);
    }

    void shownSmoothlyReduced()
    {
        Lab lab;
        const QImage bench = lab.form->Img_osn->canvas().convertToFormat(QImage::Format_RGB32);
        const QImage shown = lab.form->Img_osn->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QSize size = shown.size();
        QVERIFY2(std::abs(size.width() - 481) <= 1 && std::abs(size.height() - 355) <= 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        const double smooth = meanDifference(shown, bench.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        const double dropped = meanDifference(shown, bench.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        // Closer to a smooth reduction than to one that drops pixels.
        QVERIFY2(smooth < 2.0 && smooth < 0.75 * dropped,
                 qPrintable(QStringLiteral("smooth %1, dropped %2").arg(smooth).arg(dropped)));
    }
};

QTEST_MAIN(TestBenchReduced)
#include "test_bench_reduced.moc"
