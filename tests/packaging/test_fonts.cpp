// The layout's fonts are drawn with the Liberation Sans faces of
// fonts-liberation2, read from that package's files at start; without them
// the program says which file and which package are missing.
#include "window/layout.h"
#include "tests/support/lab_fixture.h"

#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>

using testing_support::RecordingReporter;

namespace {

// Debian's fonts-liberation2 puts its faces here.
const QString kPackageFolder = QStringLiteral("/usr/share/fonts/truetype/liberation2");

// Tables that tell one face file from another: the header (revision, checksum
// adjustment, dates) and the horizontal metrics.
const char *const kTables[] = {"head", "hhea", "hmtx", "name"};

} // namespace

// Qt Test runs initTestCase first, and the face comparison relies on the fonts it registers. The
// missing-face rows run with those fonts already installed, so installFontsFrom has to fail
// because of the folder it is given, not because the family is unknown to the process.
class TestFonts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void layoutFontsAreThePackagedFaces_data();
    void layoutFontsAreThePackagedFaces();
    void missingFaceStopsWithTheErrorBox_data();
    void missingFaceStopsWithTheErrorBox();
};

void TestFonts::initTestCase()
{
    // Checked first so that a machine without the package gets this hint; a failure in
    // initTestCase keeps the other tests from running.
    QVERIFY2(QFile::exists(kPackageFolder + QStringLiteral("/LiberationSans-Regular.ttf")),
             "install fonts-liberation2");
    // The later comparison opens its reference files from kPackageFolder, so the application must
    // load from the same place.
    QCOMPARE(app::LabApplication::fontFolder(), kPackageFolder);
    RecordingReporter reporter;
    QVERIFY(app::LabApplication::installFonts());
    QVERIFY2(reporter.texts.isEmpty(), qPrintable(reporter.texts.join(u'\n')));
}

void TestFonts::layoutFontsAreThePackagedFaces_data()
{
    // The role travels as int, which QVariant handles without registering the enum, and is cast
    // back when fetched.
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pixelSize");
    using layout::FontRole;
    const QString regular = QStringLiteral("LiberationSans-Regular.ttf");
    const QString boldItalic = QStringLiteral("LiberationSans-BoldItalic.ttf");
    QTest::newRow("window") << int(FontRole::WindowFont) << regular << 11;
    QTest::newRow("navigation") << int(FontRole::NavigationFont) << regular << 16;
    QTest::newRow("heading") << int(FontRole::HeadingFont) << regular << 21;
    QTest::newRow("label") << int(FontRole::LabelFont) << boldItalic << 16;
    QTest::newRow("entry") << int(FontRole::EntryFont) << boldItalic << 24;
}

void TestFonts::layoutFontsAreThePackagedFaces()
{
    QFETCH(int, role);
    QFETCH(QString, file);
    QFETCH(int, pixelSize);
    const QFont font = layout::font(layout::FontRole(role));
    // fromFont goes through Qt's font matching, so a substituted family would show up here,
    // whereas packaged is opened straight from its file.
    const QRawFont used = QRawFont::fromFont(font);
    const QRawFont packaged(kPackageFolder + u'/' + file, pixelSize, QFont::PreferNoHinting);
    // An invalid QRawFont returns empty tables, and two empty tables compare equal, so both fonts
    // must be valid before the loop means anything.
    QVERIFY(used.isValid());
    QVERIFY(packaged.isValid());
    QCOMPARE(used.familyName(), QStringLiteral("Liberation Sans"));
    QCOMPARE(used.styleName(), packaged.styleName());
    QCOMPARE(used.pixelSize(), qreal(pixelSize));
    for (const char *table : kTables)
        QVERIFY2(used.fontTable(table) == packaged.fontTable(table), table);
    // The metrics the layout's boxes were sized by.
    QCOMPARE(used.ascent(), packaged.ascent());
    QCOMPARE(used.descent(), packaged.descent());
    QCOMPARE(used.averageCharWidth(), packaged.averageCharWidth());
}

void TestFonts::missingFaceStopsWithTheErrorBox_data()
{
    QTest::addColumn<QStringList>("present"); // files copied from the package
    QTest::addColumn<QString>("notAFont");     // a file there that is no font of the family
    QTest::addColumn<QString>("named");        // the file the box names

    // With both faces absent the regular one is named, so it is the first to be reported.
    QTest::newRow("empty folder") << QStringList() << QString()
                                  << QStringLiteral("LiberationSans-Regular.ttf");
    QTest::newRow("no bold italic") << QStringList{QStringLiteral("LiberationSans-Regular.ttf")} << QString()
                                    << QStringLiteral("LiberationSans-BoldItalic.ttf");
    QTest::newRow("no regular") << QStringList{QStringLiteral("LiberationSans-BoldItalic.ttf")} << QString()
                                << QStringLiteral("LiberationSans-Regular.ttf");
    QTest::newRow("regular is not a font") << QStringList{QStringLiteral("LiberationSans-BoldItalic.ttf")}
                                           << QStringLiteral("LiberationSans-Regular.ttf")
                                           << QStringLiteral("LiberationSans-Regular.ttf");
    // The leading slash makes the test copy this font under the bold italic's file name: the file
    // loads as a font but belongs to the wrong family.
    QTest::newRow("bold italic of another family")
        << QStringList{QStringLiteral("LiberationSans-Regular.ttf")}
        << QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf")
        << QStringLiteral("LiberationSans-BoldItalic.ttf");
}

// Builds a folder with one defect per row, then expects a false result and one message naming the
// full path of the faulty file.
void TestFonts::missingFaceStopsWithTheErrorBox()
{
    QFETCH(QStringList, present);
    QFETCH(QString, notAFont);
    QFETCH(QString, named);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const QString &file : present)
        QVERIFY(QFile::copy(kPackageFolder + u'/' + file, folder.filePath(file)));
    if (notAFont.startsWith(u'/')) {
        // QSKIP passes over this row only; the other rows need nothing beyond the Liberation
        // files.
        if (!QFile::exists(notAFont))
            QSKIP("fonts-dejavu-core is not installed");
        QVERIFY(QFile::copy(notAFont, folder.filePath(named)));
    } else if (!notAFont.isEmpty()) {
        // The block's end destroys junk, which flushes and closes the file before the fonts are
        // loaded from the folder.
        QFile junk(folder.filePath(notAFont));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a TrueType file");
    }

    RecordingReporter reporter;
    QVERIFY(!app::LabApplication::installFontsFrom(folder.path()));
    QCOMPARE(reporter.captions, QStringList{QStringLiteral("Ohmlab")});
    // Exactly one message, even for the empty folder where two files are missing: loading has to
    // stop at the first failure.
    QCOMPARE(reporter.texts.size(), 1);
    QCOMPARE(reporter.texts.first(),
             QStringLiteral("Не удалось загрузить шрифт %1.\n"
                            "Установите пакет fonts-liberation2: sudo apt install fonts-liberation2")
                 .arg(folder.filePath(named)));
}

// QTEST_MAIN rather than the guiless variant, because the font classes need a GUI application
// object.
QTEST_MAIN(TestFonts)
#include "test_fonts.moc"
