// The committed pictures are what the generator draws now. They are judged by
// what they show, not by their bytes: the GIF pictures and the icon, coded
// by the generator's own coders, must decode to the same pixels; the JPEG
// pictures, coded by the JPEG library, to nearly the same, and within a few
// levels on the points the bench relies on.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>

class TestAssetsRegenerate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sameFiles();
    void samePictures_data();
    void samePictures();

private:
    QTemporaryDir m_out;
};

namespace {

QStringList pictureFiles(const QString &dir)
{
    QStringList files = QDir(dir).entryList({"*.gif", "*.jpg", "*.ico"}, QDir::Files, QDir::Name);
    for (const QString &f : QDir(dir + QStringLiteral("/2x")).entryList({"*.gif", "*.jpg"}, QDir::Files, QDir::Name))
        files << QStringLiteral("2x/") + f;
    return files;
}

QImage decoded(const QString &path) { return QImage(path).convertToFormat(QImage::Format_ARGB32); }

// Pixels of the pictures' own coordinates (scale 1) that the bench drawing
// and the needles rely on: wire ends, terminal centres, tick rows.
QList<QPoint> fixedPoints(const QString &file)
{
    const QString name = QFileInfo(file).completeBaseName();
    if (name == "Img_amp" || name == "Img_volt") {
        QList<QPoint> points{{45, 133}, {151, 133}};
        for (int k = 0; k < 26; ++k)
            points << QPoint(24 + 6 * k, 45) << QPoint(24 + 6 * k, 49);
        return points;
    }
    if (name == "Img_reo")
        return {{24, 102}, {117, 102}, {10, 12}, {105, 53}, {18, 69}, {122, 69}};
    if (name == "Img_vk0" || name == "Img_vk1")
        return {{50, 4}, {50, 97}, {51, 51}};
    if (name == "Img_l")
        return {{20, 70}, {38, 70}};
    return {};
}

} // namespace

void TestAssetsRegenerate::initTestCase()
{
    QVERIFY(m_out.isValid());
    QProcess artgen;
    artgen.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    artgen.start(QStringLiteral(OHM_ARTGEN), {m_out.path()});
    QVERIFY2(artgen.waitForFinished(120000), qPrintable(artgen.errorString()));
    QCOMPARE(artgen.exitStatus(), QProcess::NormalExit);
    QCOMPARE(artgen.exitCode(), 0);
}

void TestAssetsRegenerate::sameFiles()
{
    const QStringList fresh = pictureFiles(m_out.path());
    // 21 picture files (the needles share one) and the icon; the 21 again at twice the size.
    QCOMPARE(fresh.size(), 22 + 21);
    QCOMPARE(pictureFiles(QStringLiteral(OHM_ASSETS_DIR)), fresh);
}

void TestAssetsRegenerate::samePictures_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &f : pictureFiles(m_out.path()))
        QTest::newRow(qPrintable(f)) << f;
}

void TestAssetsRegenerate::samePictures()
{
    QFETCH(QString, file);
    const QString hint = QStringLiteral(": build the target regenerate_assets and commit assets/");
    const QImage fresh = decoded(QDir(m_out.path()).filePath(file));
    const QImage committed = decoded(QDir(QStringLiteral(OHM_ASSETS_DIR)).filePath(file));
    QVERIFY(!fresh.isNull());
    QVERIFY2(!committed.isNull(), qPrintable(file + " is missing" + hint));
    QCOMPARE(committed.size(), fresh.size());

    if (!file.endsWith(QLatin1String(".jpg"))) {
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x)
                if (fresh.pixel(x, y) != committed.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("%1 differs at %2,%3").arg(file).arg(x).arg(y) + hint));
        return;
    }

    // Another build of the JPEG library may round a little differently; a
    // changed drawing moves far more than this.
    long long total = 0;
    int largest = 0;
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x) {
            const QRgb a = fresh.pixel(x, y), b = committed.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            total += d;
            largest = std::max(largest, d);
        }
    const double mean = double(total) / (fresh.width() * fresh.height());
    QVERIFY2(mean <= 0.5 && largest <= 24,
             qPrintable(QStringLiteral("%1: mean difference %2, largest %3").arg(file).arg(mean).arg(largest) + hint));

    const int scale = file.startsWith(QLatin1String("2x/")) ? 2 : 1;
    for (const QPoint p : fixedPoints(file))
        for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) {
                const QPoint q = p * scale + QPoint(dx, dy);
                const QRgb a = fresh.pixel(q), b = committed.pixel(q);
                QVERIFY2(std::abs(qGray(a) - qGray(b)) <= 8,
                         qPrintable(QStringLiteral("%1 differs at %2,%3").arg(file).arg(q.x()).arg(q.y()) + hint));
            }
}

QTEST_GUILESS_MAIN(TestAssetsRegenerate)
#include "test_assets_regenerate.moc"
