// The committed pictures are exactly what the generator draws now: running
// it again gives the same bytes, file for file.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestAssetsRegenerate : public QObject {
    Q_OBJECT

private slots:
    void sameBytesAsCommitted();
};

namespace {
QStringList pictureFiles(const QString &dir)
{
    return QDir(dir).entryList({"*.gif", "*.jpg", "*.ico"}, QDir::Files, QDir::Name);
}
} // namespace

void TestAssetsRegenerate::sameBytesAsCommitted()
{
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QProcess artgen;
    artgen.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    artgen.start(QStringLiteral(OHM_ARTGEN), {out.path()});
    QVERIFY2(artgen.waitForFinished(120000), qPrintable(artgen.errorString()));
    QCOMPARE(artgen.exitStatus(), QProcess::NormalExit);
    QCOMPARE(artgen.exitCode(), 0);

    const QStringList fresh = pictureFiles(out.path());
    QCOMPARE(fresh.size(), 22); // 21 picture files (the needles share one) and the icon
    QCOMPARE(pictureFiles(QStringLiteral(OHM_ASSETS_DIR)), fresh);
    for (const QString &name : fresh) {
        QFile a(QDir(out.path()).filePath(name));
        QFile b(QDir(QStringLiteral(OHM_ASSETS_DIR)).filePath(name));
        QVERIFY(a.open(QIODevice::ReadOnly));
        QVERIFY(b.open(QIODevice::ReadOnly));
        QVERIFY2(a.readAll() == b.readAll(),
                 qPrintable(name + " differs from a fresh run: build the target regenerate_assets and commit assets/"));
    }
}

QTEST_GUILESS_MAIN(TestAssetsRegenerate)
#include "test_assets_regenerate.moc"
