// The desktop's icons are the window icon's drawing at every size: the 48 px
// one is icon.ico pixel for pixel, the others the same picture larger or
// smaller, the SVG the same picture as outlines; and the committed files are
// what the generator draws now.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdlib>

namespace {

// Root of the committed icon files, fixed at build time by OHM_ASSETS_DIR, so the tests don't
// depend on the folder they are started from.
const QString kIcons = QStringLiteral(OHM_ASSETS_DIR "/icons");

// One size fills both sides of the name: 48 gives "48x48.png" under kIcons.
QString pngOf(int size) { return QStringLiteral("%1/%2x%2.png").arg(kIcons).arg(size); }

// Mean difference of two equally sized images, over the three colour channels, 0..255.
double meanDifference(const QImage &a, const QImage &b)
{
    // Both go to one 32-bit layout first, so that a row can be read as an array of QRgb whatever
    // format the PNG was stored in.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    // The divisor counts channels, not pixels. In a 2 x 2 picture where one channel of one pixel
    // differs by 12, the sum is 12, the divisor 3 * 2 * 2 = 12 and the result 1.0.
    return sum / (3.0 * x.width() * x.height());
}

} // namespace

// Checks the committed icons against each other, the window icon and the generator. The 256 px PNG
// is the reference for the smaller sizes and for the rendered SVG, which are compared by mean
// difference since resampling and rendering never agree pixel for pixel. The 48 px icon and the
// generator's output must match exactly. No state is shared between the tests, so each can run
// alone.
class TestIcons : public QObject {
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
    void the48IsTheWindowIcon();
    void everySizeIsTheSameDrawing_data();
    void everySizeIsTheSameDrawing();
    void svgIsTheSameDrawing();
    void sameBytesAsTheGenerator();
};

void TestIcons::sizes_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {16, 32, 48, 64, 128, 256})
        QTest::addRow("%d px", size) << size;
}

void TestIcons::sizes()
{
    QFETCH(int, size);
    const QImage png(pngOf(size), "PNG");
    // A missing or unreadable file gives a null image, so the path is reported before the size is
    // compared.
    QVERIFY2(!png.isNull(), qPrintable(pngOf(size)));
    QCOMPARE(png.size(), QSize(size, size));
    QVERIFY(!png.hasAlphaChannel()); // a full square, as the window icon
}

void TestIcons::the48IsTheWindowIcon()
{
    const QImage png(pngOf(48), "PNG");
    const QImage ico(QStringLiteral(OHM_ASSETS_DIR "/icon.ico"));
    QVERIFY(!ico.isNull());
    // QImage's comparison needs equal formats, and in RGB32 it leaves the alpha byte out, so only
    // the colours decide.
    QCOMPARE(png.convertToFormat(QImage::Format_RGB32), ico.convertToFormat(QImage::Format_RGB32));
}

void TestIcons::everySizeIsTheSameDrawing_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("limit"); // small sizes lose more to antialiasing
    QTest::newRow("16 px") << 16 << 8.0;
    QTest::newRow("32 px") << 32 << 4.0;
    QTest::newRow("48 px") << 48 << 3.0;
    QTest::newRow("64 px") << 64 << 2.5;
    QTest::newRow("128 px") << 128 << 1.5;
}

void TestIcons::everySizeIsTheSameDrawing()
{
    QFETCH(int, size);
    QFETCH(double, limit);
    const QImage largest(pngOf(256), "PNG");
    const QImage png(pngOf(size), "PNG");
    // Smooth scaling averages the source pixels; the fast mode would pick single ones and raise
    // the difference for reasons that have nothing to do with the drawing.
    const QImage scaled = largest.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double difference = meanDifference(png, scaled);
    qInfo("%d px against the 256 px icon scaled down: mean difference %.2f", size, difference);
    // A PNG that fails to load also fails here: its size is 0 x 0, the mean becomes 0/0, and NaN
    // is not below the limit.
    QVERIFY2(difference < limit, qPrintable(QString::number(difference)));
}

void TestIcons::svgIsTheSameDrawing()
{
    const QString svgFile = kIcons + QStringLiteral("/scalable.svg");
    QFile file(svgFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QLatin1String("svg"));
    QCOMPARE(xml.attributes().value(QLatin1String("viewBox")), QLatin1String("0 0 48 48"));
    // The reader reports malformed XML only when it gets there, so the whole file is read before
    // the error check.
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    // The checks above need no outside tool, so they have already run when a missing renderer
    // skips the rest.
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (rsvg.isEmpty())
        QSKIP("rsvg-convert (librsvg2-bin) is not installed");
    QTemporaryDir out;
    QVERIFY(out.isValid());
    const QString rendered = out.filePath(QStringLiteral("svg.png"));
    QProcess convert;
    convert.setProcessChannelMode(QProcess::ForwardedChannels);
    // Rendered at the reference's own size, since meanDifference walks both images by the first
    // one's rows and columns.
    convert.start(rsvg, {QStringLiteral("-w"), QStringLiteral("256"), QStringLiteral("-h"), QStringLiteral("256"),
                         QStringLiteral("-o"), rendered, svgFile});
    QVERIFY(convert.waitForFinished(60000));
    QCOMPARE(convert.exitCode(), 0);
    const QImage svg(rendered, "PNG");
    QCOMPARE(svg.size(), QSize(256, 256));
    const double difference = meanDifference(svg, QImage(pngOf(256), "PNG"));
    qInfo("SVG rendered at 256 px against the 256 px icon: mean difference %.2f", difference);
    QVERIFY2(difference < 2.0, qPrintable(QString::number(difference)));
}

void TestIcons::sameBytesAsTheGenerator()
{
#ifndef OHM_ARTGEN
    QSKIP("the generator is not built (OHM_BUILD_TOOLS=OFF)");
#else
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QProcess artgen;
    artgen.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The generator gets a scratch folder as its argument and the icons are read from "icons"
    // below it, so the committed files stay untouched.
    artgen.start(QStringLiteral(OHM_ARTGEN), {out.path()});
    QVERIFY2(artgen.waitForFinished(120000), qPrintable(artgen.errorString()));
    QCOMPARE(artgen.exitCode(), 0);
    const QDir fresh(out.filePath(QStringLiteral("icons")));
    const QStringList names = fresh.entryList(QDir::Files, QDir::Name);
    // Names are compared before contents, both lists sorted alike, so a stray or a missing file
    // shows up as such.
    QCOMPARE(names, QDir(kIcons).entryList(QDir::Files, QDir::Name));
    QCOMPARE(names.size(), 7); // six sizes and the SVG
    for (const QString &name : names) {
        QFile a(fresh.filePath(name));
        QFile b(QDir(kIcons).filePath(name));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY2(a.readAll() == b.readAll(),
                 qPrintable(name + " differs from a fresh run: build the target regenerate_assets and commit assets/"));
    }
#endif
}

QTEST_GUILESS_MAIN(TestIcons)
#include "test_icons.moc"
