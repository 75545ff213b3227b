// The lab installs like a desktop program and its .deb carries that install.
// The install goes to a scratch prefix and the package to a scratch folder,
// so the build folder only gains cmake's install manifest.
#include "platform/calculator.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "platform/guardian.h"

#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// The application id is the stem of the desktop entry, icon and metadata names, and the id
// expected inside the metadata.
const QString appId = QStringLiteral(OHM_APP_ID);

// Outcome of one outside command. The code stays -1 when the program didn't start, crashed or ran
// out of time, so a check for 0 rejects all of these.
struct Run {
    int exitCode = -1;
    QString output; // stdout and stderr together, as a person would read them
};

Run run(const QString &program, const QStringList &args)
{
    // Runs a command to its end and blocks meanwhile. Its output comes back even when it fails,
    // because the tests print it as the reason.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DESTDIR")); // would move the install out of the scratch prefix
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    Run result;
    // False both for a program that couldn't start and for one still running after four minutes;
    // errorString tells which.
    if (!process.waitForFinished(240000)) {
        result.output = program + QStringLiteral(": ") + process.errorString();
        // The second wait lets the killed process end before its QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.output = QString::fromUtf8(process.readAll());
    // After a crash exitCode means nothing, so the -1 is kept, while the output read so far is
    // still returned.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

// The package's version: the program's, and the Debian revision of a package
// made outside Debian's archive.
const QString debVersion = QStringLiteral(OHM_VERSION "-0ohmlab1");

// The files of a desktop program, relative to the install prefix.
QString executablePath() { return QStringLiteral("bin/ohmlab"); }
// Outside the PATH: only the lab starts it.
QString guardianPath() { return QStringLiteral("libexec/ohmlab/ohmlab-guardian"); }
QString restorerPath() { return QStringLiteral("libexec/ohmlab/ohmlab-restore"); }
QString desktopPath() { return QStringLiteral("share/applications/%1.desktop").arg(appId); }
// The first arg fills both %1 and the second the remaining %2: size 64 gives
// ".../64x64/apps/<appId>.png". Called without a size it names the 48 px icon, the one compared
// with the window icon.
QString iconPath(int size = 48) { return QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId); }
QString svgIconPath() { return QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(appId); }
QString metainfoPath() { return QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appId); }
QString copyrightPath() { return QStringLiteral("share/doc/ohmlab/copyright"); }
QString changelogPath() { return QStringLiteral("share/doc/ohmlab/changelog.Debian.gz"); }
QString manPath() { return QStringLiteral("share/man/man1/ohmlab.1.gz"); }
QString russianManPath() { return QStringLiteral("share/man/ru/man1/ohmlab.1.gz"); }
// The one list of PNG sizes: the installed files, the icon tests and the expected package contents
// all follow it.
const int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// Every installed file but the three executables: seven fixed ones and six PNG icons, thirteen in
// all. packageHoldsExactlyTheInstall uses the list twice, for the expected names and for the byte
// comparison, so a new data file belongs here and in installedFiles_data.
QStringList dataFiles()
{
    QStringList files{desktopPath(), svgIconPath(), metainfoPath(), copyrightPath(), changelogPath(),
                      manPath(), russianManPath()};
    for (const int size : kIconSizes)
        files << iconPath(size);
    return files;
}

// Unpacks through the gzip program and returns the bytes. Any failure gives an empty array, the
// same as an empty file, so a caller has to check the content.
QByteArray gunzip(const QString &path)
{
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
    // The order matters: exit status and code say something only once the process has finished.
    if (!gzip.waitForFinished(30000) || gzip.exitStatus() != QProcess::NormalExit || gzip.exitCode() != 0)
        return {};
    return gzip.readAllStandardOutput();
}

// An unreadable file and an empty one both come back empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Package names in a Depends line, alternatives included, without versions.
QSet<QString> dependedPackages(const QString &depends)
{
    QSet<QString> names;
    // Commas separate the packages needed together, bars the alternatives for one of them; both
    // kinds end up in the same set, so the result can't tell "a, b" from "a | b".
    for (const QString &clause : depends.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        for (const QString &alternative : clause.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            // " libfoo:any (>= 6.4)" is trimmed, cut at the blank to "libfoo:any" and below at the
            // colon to "libfoo". The cut at the bracket serves the spelling without a blank,
            // "libfoo(>= 6.4)".
            QString name = alternative.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char('('), 0, 0);
            names.insert(name.section(QLatin1Char(':'), 0, 0)); // "pkg:any" names pkg
        }
    }
    return names;
}

// Key=value of the [Desktop Entry] group, localised keys kept as they are.
QMap<QString, QString> desktopEntry(const QString &path)
{
    // Stays empty when the file can't be opened, so each later lookup yields an empty string and
    // the comparisons fail there. A key that comes twice keeps its last value.
    QMap<QString, QString> entry;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    bool inGroup = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Every group header sets the flag anew, so keys of a later group, such as a desktop
        // action with its own Name or Exec, don't overwrite the main ones. Only the first "="
        // splits a line; others stay in the value.
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('#')))
            entry.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return entry;
}

// Looks each tool up in the PATH and names the absent ones with the Debian package to install. An
// empty list lets main start the tests.
QStringList missingTools()
{
    // Pairs of the command and the package that ships it.
    const std::pair<const char *, const char *> tools[] = {
        {"dpkg-deb", "dpkg"},
        {"dpkg-query", "dpkg"},
        {"dpkg-shlibdeps", "dpkg-dev"},
        {"desktop-file-validate", "desktop-file-utils"},
        {"appstreamcli", "appstream"},
        {"gzip", "gzip"},
        {"readelf", "binutils"},
    };
    QStringList missing;
    for (const auto &[tool, package] : tools) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing << QStringLiteral("%1 (package %2)").arg(QLatin1String(tool), QLatin1String(package));
    }
    return missing;
}

} // namespace

// Installs the build, packs it and tests the results. Qt Test calls initTestCase first; it fills
// the scratch folders and sets m_deb and m_arch, and if it fails no other test runs. After that
// the tests only read: m_prefix holds what cmake installed, m_unpacked what the .deb carries below
// usr/, and control() asks the .deb for its fields. Outside tools do most of the judging through
// run(), whose output becomes the failure message.
class TestPackaging : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void installedFiles_data();
    void installedFiles();
    void desktopEntryIsValid();
    void desktopEntryNamesTheInstalledFiles();
    void metainfoIsValid();
    void metainfoDescribesThisRelease();
    void iconIsTheWindowIcon();
    void iconSizes_data();
    void iconSizes();
    void catalogueTakesTheComponentWithItsIcon();
    void copyrightIsMachineReadable();
    void changelogIsTheDebianOne();
    void manualPages_data();
    void manualPages();
    void hardened();
    void noFontInsideTheProgram();
    void lintianFindsNothing();
    void theLabFindsThePackagedGuardian();

    void packageHoldsExactlyTheInstall();
    void controlFields_data();
    void controlFields();
    void dependsOnQtWidgets();
    void dependsOnTheFonts();
    void dependsOnTheToolkitsTranslations();
    void dependsOnWhatQtLoadsAsPlugins_data();
    void dependsOnWhatQtLoadsAsPlugins();

private:
    // Value of one control field of m_deb, or an empty string when dpkg-deb fails.
    QString control(const QString &field) const;

    // The three folders are removed with the test object, so nothing may point into them after
    // main has returned.
    QTemporaryDir m_prefix;
    QTemporaryDir m_packageDir;
    // Contents of the .deb, extracted but not installed: paths start at usr/ here, whereas
    // m_prefix has bin, libexec and share directly at its top.
    QTemporaryDir m_unpacked;
    // Full path of the package, set by initTestCase before any test asks for it.
    QString m_deb;
    // The architecture as dpkg prints it, "amd64" for instance; it is part of the package's file
    // name and one of the control fields.
    QString m_arch;
};

void TestPackaging::initTestCase()
{
    // Checked before use, since each folder is handed to a command as its target.
    QVERIFY(m_prefix.isValid() && m_packageDir.isValid() && m_unpacked.isValid());

    // Step one puts the built program into the scratch prefix. Every later step builds on the one
    // before, so each is checked at once and stops the run with the command's own output.
    const Run install = run(QStringLiteral(OHM_CMAKE),
                            {QStringLiteral("--install"), QStringLiteral(OHM_BUILD_DIR),
                             QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));

    // -B sends the package to the scratch folder.
    const Run cpack = run(QStringLiteral(OHM_CPACK),
                          {QStringLiteral("-G"), QStringLiteral("DEB"),
                           QStringLiteral("--config"), QStringLiteral(OHM_BUILD_DIR "/CPackConfig.cmake"),
                           QStringLiteral("-B"), m_packageDir.path()});
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));

    // Asked of dpkg and not fixed here, so the test holds on any architecture it runs on.
    const Run arch = run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QCOMPARE(arch.exitCode, 0);
    m_arch = arch.output.trimmed();

    // The name a teacher types: ohmlab_1.0.0-0ohmlab1_amd64.deb
    const QString name = QStringLiteral("ohmlab_%1_%2.deb").arg(debVersion, m_arch);
    m_deb = QDir(m_packageDir.path()).filePath(name);
    // cpack may succeed and still write another name, so the exact one is looked for; its log goes
    // into the message.
    QVERIFY2(QFile::exists(m_deb), qPrintable(name + QStringLiteral(" was not made:\n") + cpack.output));

    // Extraction only: no root rights are needed and the system's package database isn't touched.
    const Run unpack = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_unpacked.path()});
    QVERIFY2(unpack.exitCode == 0, qPrintable(unpack.output));
}

void TestPackaging::installedFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    QTest::newRow("program") << executablePath() << true;
    QTest::newRow("guardian") << guardianPath() << true;
    QTest::newRow("what the guardian becomes to restore") << restorerPath() << true;
    QTest::newRow("desktop entry") << desktopPath() << false;
    for (const int size : kIconSizes)
        QTest::addRow("icon %d px", size) << iconPath(size) << false;
    QTest::newRow("icon SVG") << svgIconPath() << false;
    QTest::newRow("AppStream metadata") << metainfoPath() << false;
    QTest::newRow("copyright") << copyrightPath() << false;
    QTest::newRow("changelog") << changelogPath() << false;
    QTest::newRow("manual page") << manPath() << false;
    QTest::newRow("Russian manual page") << russianManPath() << false;
}

void TestPackaging::installedFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    // A path relative to the prefix, the same form as in the path functions above.
    const QFileInfo file(QDir(m_prefix.path()).filePath(path));
    QVERIFY2(file.isFile(), qPrintable(path + QStringLiteral(" is not installed")));
    QVERIFY(file.size() > 0);
    // Equality works both ways: a program without its execute bit fails, and so does a data file
    // that has one.
    QCOMPARE(file.isExecutable(), executable);
}

void TestPackaging::desktopEntryIsValid()
{
    const Run check = run(QStringLiteral("desktop-file-validate"),
                          {QDir(m_prefix.path()).filePath(desktopPath())});
    QVERIFY2(check.exitCode == 0, qPrintable(check.output));
    // Not even a hint (two main categories drew one).
    QVERIFY2(check.output.trimmed().isEmpty(), qPrintable(check.output));
}

void TestPackaging::desktopEntryNamesTheInstalledFiles()
{
    const QMap<QString, QString> entry = desktopEntry(QDir(m_prefix.path()).filePath(desktopPath()));
    // The bare file name, "ohmlab", with no folder: the desktop finds it in the PATH, and the
    // entry stays right for any prefix.
    QCOMPARE(entry.value(QStringLiteral("Exec")), QFileInfo(executablePath()).fileName());
    QCOMPARE(entry.value(QStringLiteral("Icon")), appId);
    QCOMPARE(entry.value(QStringLiteral("Terminal")), QStringLiteral("false"));
    // Qt's X11 window class is the application name, "Ohmlab"; docks match
    // the entry by it.
    QCOMPARE(entry.value(QStringLiteral("StartupWMClass")), QStringLiteral("Ohmlab"));
    QCOMPARE(entry.value(QStringLiteral("StartupNotify")), QStringLiteral("true"));
    QCOMPARE(entry.value(QStringLiteral("Name[ru]")), QStringLiteral("Измерение сопротивления"));
    // One main category, so that the lab shows once in a menu.
    QCOMPARE(entry.value(QStringLiteral("Categories")), QStringLiteral("Education;Physics;"));
}

void TestPackaging::metainfoIsValid()
{
    // --no-net keeps the validator from fetching the links in the metadata, so the result doesn't
    // hang on the network.
    const Run file = run(QStringLiteral("appstreamcli"),
                         {QStringLiteral("validate"), QStringLiteral("--no-net"),
                          QDir(m_prefix.path()).filePath(metainfoPath())});
    QVERIFY2(file.exitCode == 0, qPrintable(file.output));
    // The tree check also finds the desktop entry the metadata launches.
    const Run tree = run(QStringLiteral("appstreamcli"),
                         {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), m_prefix.path()});
    QVERIFY2(tree.exitCode == 0, qPrintable(tree.output));
}

void TestPackaging::metainfoDescribesThisRelease()
{
    QFile file(QDir(m_prefix.path()).filePath(metainfoPath()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString id;
    QString binary;
    QString newestRelease;
    QString releaseDate;
    QString developer;
    QString projectLicence;
    QString metadataLicence;
    bool rated = false;
    while (!xml.atEnd()) {
        // Only start tags matter. readElementText moves on to the matching end tag, so the loop
        // goes on behind the element it has just read.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("id"))
            id = xml.readElementText();
        else if (xml.name() == QLatin1String("binary"))
            binary = xml.readElementText();
        else if (xml.name() == QLatin1String("release") && newestRelease.isEmpty()) {
            // Only the first release element is taken, as the string is no longer empty at the
            // next one. The metadata must therefore list the newest release first: with 1.1 above
            // 1.0 this reads 1.1.
            newestRelease = xml.attributes().value(QLatin1String("version")).toString();
            releaseDate = xml.attributes().value(QLatin1String("date")).toString();
        } else if (xml.name() == QLatin1String("developer_name"))
            developer = xml.readElementText();
        else if (xml.name() == QLatin1String("project_license"))
            projectLicence = xml.readElementText();
        else if (xml.name() == QLatin1String("metadata_license"))
            metadataLicence = xml.readElementText();
        else if (xml.name() == QLatin1String("content_rating"))
            rated = xml.attributes().value(QLatin1String("type")) == QLatin1String("oars-1.1");
    }
    // The loop also ends at a syntax error, with the values found so far, so the error is reported
    // before they are compared.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(id, appId);
    QCOMPARE(binary, QFileInfo(executablePath()).fileName());
    // Ties the metadata to the version the build was given: raising the version without adding a
    // release entry fails here.
    QCOMPARE(newestRelease, QStringLiteral(OHM_VERSION));
    // What a catalogue shows beside the name.
    QVERIFY(QDate::fromString(releaseDate, Qt::ISODate).isValid());
    QCOMPARE(developer, QStringLiteral("Ohmlab developers"));
    QCOMPARE(projectLicence, QStringLiteral("GPL-3.0-or-later"));
    QCOMPARE(metadataLicence, QStringLiteral("CC0-1.0"));
    QVERIFY(rated);
}

void TestPackaging::iconIsTheWindowIcon()
{
    // The installed copy is read, not the one in the sources, so a wrong file under the right name
    // is noticed.
    const QImage png(QDir(m_prefix.path()).filePath(iconPath()), "PNG");
    QVERIFY(!png.isNull());
    QCOMPARE(png.size(), QSize(48, 48));
    const QImage ico(QStringLiteral(OHM_WINDOW_ICON));
    QVERIFY(!ico.isNull());
    // ARGB32 keeps the alpha, so transparency has to match as well as colour.
    QCOMPARE(png.convertToFormat(QImage::Format_ARGB32), ico.convertToFormat(QImage::Format_ARGB32));
}

void TestPackaging::iconSizes_data()
{
    QTest::addColumn<int>("size");
    for (const int size : kIconSizes)
        QTest::addRow("%d px", size) << size;
}

void TestPackaging::iconSizes()
{
    QFETCH(int, size);
    // Each PNG stands in the folder of its own size, as icon themes look it up.
    const QImage png(QDir(m_unpacked.path()).filePath(QStringLiteral("usr/") + iconPath(size)), "PNG");
    QVERIFY(!png.isNull());
    QCOMPARE(png.size(), QSize(size, size));
    // The SVG has no size of its own, so the same file is looked at again in each row.
    QFile svg(QDir(m_unpacked.path()).filePath(QStringLiteral("usr/") + svgIconPath()));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QLatin1String("svg"));
}

void TestPackaging::catalogueTakesTheComponentWithItsIcon()
{
    // The compose command needs a helper from a separate package besides appstreamcli itself, so
    // both are looked for.
    if (QStandardPaths::findExecutable(QStringLiteral("appstreamcli")).isEmpty()
        || !QFile::exists(QStringLiteral("/usr/libexec/appstreamcli-compose")))
        QSKIP("appstreamcli compose needs the package appstream-compose");
    QTemporaryDir result;
    QVERIFY(result.isValid());
    // What a distribution's catalogue builder does with the installed tree.
    const Run compose = run(QStringLiteral("appstreamcli"),
                            {QStringLiteral("compose"), QStringLiteral("--no-net"), QStringLiteral("--origin=ohmlab"),
                             QStringLiteral("--result-root=") + result.path(), m_unpacked.path()});
    QVERIFY2(compose.exitCode == 0, qPrintable(compose.output));
    // A missing icon is looked for in the report by its tag, independently of the exit code.
    QVERIFY2(!compose.output.contains(QLatin1String("icon-not-found")), qPrintable(compose.output));

    const QString catalogue = result.filePath(QStringLiteral("usr/share/swcatalog/xml/ohmlab.xml.gz"));
    const QByteArray text = gunzip(catalogue);
    // gunzip gives the same empty result for a missing, damaged or empty file, so this check
    // covers all three, and compose's output helps to tell them apart.
    QVERIFY2(!text.isEmpty(), qPrintable(catalogue + QStringLiteral(" is missing or empty:\n") + compose.output));
    QXmlStreamReader xml(text);
    QString id;
    // Widths of the icons the catalogue says it has stored, gathered here and then checked against
    // the files.
    QList<int> cachedIcons;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("id"))
            id = xml.readElementText();
        else if (xml.name() == QLatin1String("icon") && xml.attributes().value(QLatin1String("type")) == QLatin1String("cached"))
            cachedIcons << xml.attributes().value(QLatin1String("width")).toInt();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(id, appId);
    // Software centres want 64 px and more; each size the catalogue names is there.
    QVERIFY2(cachedIcons.contains(64) && cachedIcons.contains(128), qPrintable(QString::fromUtf8(text)));
    // Loading the image checks presence and size together: a missing file gives a null image of
    // size 0 x 0.
    for (const int size : std::as_const(cachedIcons)) {
        const QString icon = result.filePath(
            QStringLiteral("usr/share/swcatalog/icons/ohmlab/%1x%1/%2.png").arg(size).arg(appId));
        QCOMPARE(QImage(icon, "PNG").size(), QSize(size, size));
    }
}

void TestPackaging::copyrightIsMachineReadable()
{
    const QString text = QString::fromUtf8(readAll(QDir(m_unpacked.path()).filePath(QStringLiteral("usr/") + copyrightPath())));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // value(0) and not an index. The format line must be the very first, as that is how a reader
    // knows the file is machine-readable.
    QCOMPARE(lines.value(0), QStringLiteral("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));
    QVERIFY(lines.contains(QStringLiteral("Upstream-Name: Ohmlab")));
    // contains on the list asks for a whole line, so the same words inside a sentence don't count.
    QVERIFY(lines.contains(QStringLiteral("Files: *")));
    // The pictures and icons, and the fonts their letters are drawn with.
    QVERIFY(lines.contains(QStringLiteral("Files: assets/*")));
    QVERIFY(text.contains(QLatin1String("Liberation")) && text.contains(QLatin1String("DejaVu")));
    QVERIFY(text.contains(QLatin1String("fonts-liberation2")));
    // Every licence named has its paragraph, which points to Debian's copy.
    QCOMPARE(text.count(QStringLiteral("\nLicense: GPL-3+\n")), 3);
    QVERIFY(text.contains(QLatin1String("/usr/share/common-licenses/GPL-3")));
}

void TestPackaging::changelogIsTheDebianOne()
{
    const QString path = QDir(m_unpacked.path()).filePath(QStringLiteral("usr/") + changelogPath());
    const QByteArray gz = readAll(path);
    // gzip -n: no name and no time stamp, so rebuilding gives the same bytes.
    QVERIFY(gz.size() > 10);
    // Bytes 4 to 7 of the header hold the modification time; four zeros mean that none was stored.
    QCOMPARE(gz.mid(4, 4), QByteArray(4, '\0'));
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("changelog")));
    // Written out unpacked so that dpkg-parsechangelog can be given a plain file by name.
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write(gunzip(path));
    // Closing flushes the text to disk before another process opens the file.
    plain.close();
    const Run version = run(QStringLiteral("dpkg-parsechangelog"),
                            {QStringLiteral("-l"), plain.fileName(), QStringLiteral("-S"), QStringLiteral("Version")});
    QVERIFY2(version.exitCode == 0, qPrintable(version.output));
    // The newest changelog entry has to carry the package's own version, so a new release needs a
    // new entry. controlFields compares the other side with debVersion.
    QCOMPARE(version.output.trimmed(), control(QStringLiteral("Version")));
    const Run source = run(QStringLiteral("dpkg-parsechangelog"),
                           {QStringLiteral("-l"), plain.fileName(), QStringLiteral("-S"), QStringLiteral("Source")});
    QCOMPARE(source.output.trimmed(), QStringLiteral("ohmlab"));
}

void TestPackaging::manualPages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("nameSection");
    QTest::newRow("English") << manPath() << QStringLiteral(".SH NAME");
    QTest::newRow("Russian") << russianManPath() << QStringLiteral(".SH ИМЯ");
}

void TestPackaging::manualPages()
{
    // The section heading differs by language, so it comes with the row; the title line and the
    // "ohmlab \-" line are the same in both pages.
    QFETCH(QString, path);
    QFETCH(QString, nameSection);
    // A page that is missing or can't be unpacked becomes an empty string and fails at the next
    // line.
    const QString page = QString::fromUtf8(gunzip(QDir(m_unpacked.path()).filePath(QStringLiteral("usr/") + path)));
    QVERIFY(page.startsWith(QLatin1String(".TH OHMLAB 1 ")));
    QVERIFY(page.contains(QLatin1String("\nohmlab \\- ")));
    QVERIFY(page.contains(nameSection));
    // The display mode it sets while running, and every calculator it looks for.
    QVERIFY(page.contains(QLatin1String("1024\\~x\\~768")));
    // The list comes from the lab's own code, so a calculator added there has to be added to both
    // pages.
    for (const QString &calculator : app::calculatorCandidates()) {
        QString escaped = calculator;
        // The page writes a hyphen in a command name as "\-", so "a-b" is searched for as "a\-b";
        // unescaped, no such name would be found.
        escaped.replace(QLatin1Char('-'), QLatin1String("\\-"));
        QVERIFY2(page.contains(QStringLiteral(".BR %1").arg(escaped)), qPrintable(calculator));
    }
    // It formats without a warning, as man shows it.
    if (!QStandardPaths::findExecutable(QStringLiteral("man")).isEmpty()) {
        QTemporaryDir dir;
        QFile plain(dir.filePath(QStringLiteral("ohmlab.1")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        // Back to UTF-8, which the Russian page needs and the -E option below announces.
        plain.write(page.toUtf8());
        plain.close();
        // A process of its own and not run(): it needs extra variables, and the warnings on stderr
        // must stay apart from the formatted page, which run() would mix in.
        QProcess man;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A fixed locale and width make the warnings independent of the terminal and language of
        // whoever runs the test; a line too long to fit would otherwise depend on the window.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        man.setProcessEnvironment(env);
        man.start(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                                          QStringLiteral("-l"), QStringLiteral("-Tutf8"), QStringLiteral("-Z"),
                                          plain.fileName()});
        QVERIFY(man.waitForFinished(30000));
        QCOMPARE(man.exitCode(), 0);
        // man can exit with 0 and still have warned, so stderr must be empty too.
        const QByteArray warnings = man.readAllStandardError();
        QVERIFY2(warnings.isEmpty(), warnings.constData());
    }
}

void TestPackaging::hardened()
{
    // The packaged program is examined, not the one in the build folder, since packing strips it.
    const QString program = QDir(m_unpacked.path()).filePath(QStringLiteral("usr/") + executablePath());
    // Relocations read-only and bound at start (-z relro -z now), position independent.
    const Run dynamic = run(QStringLiteral("readelf"), {QStringLiteral("-dW"), program});
    QVERIFY2(dynamic.output.contains(QRegularExpression(QStringLiteral("\\(FLAGS\\)\\s+BIND_NOW"))), qPrintable(dynamic.output));
    QVERIFY2(dynamic.output.contains(QRegularExpression(QStringLiteral("\\(FLAGS_1\\)\\s+Flags: NOW PIE"))), qPrintable(dynamic.output));
    // RELRO is a program header, so it takes the segment listing and not the dynamic section.
    const Run segments = run(QStringLiteral("readelf"), {QStringLiteral("-lW"), program});
    QVERIFY2(segments.output.contains(QLatin1String("GNU_RELRO")), qPrintable(segments.output));
    // The stack protector's failure call is linked.
    const Run symbols = run(QStringLiteral("readelf"), {QStringLiteral("--dyn-syms"), QStringLiteral("-W"), program});
    QVERIFY2(symbols.output.contains(QLatin1String("__stack_chk_fail")), "no stack protector");
    // Stripped as dh_strip does: no compiler version strings.
    const Run sections = run(QStringLiteral("readelf"), {QStringLiteral("-SW"), program});
    QVERIFY2(!sections.output.contains(QLatin1String(" .comment ")), qPrintable(sections.output));
}

void TestPackaging::noFontInsideTheProgram()
{
    // Read as raw bytes and searched directly. An empty result is refused first, as nothing could
    // be found in it.
    const QByteArray program = readAll(QDir(m_unpacked.path()).filePath(QStringLiteral("usr/") + executablePath()));
    QVERIFY(!program.isEmpty());
    for (const char *face : {"LiberationSans-Regular.ttf", "LiberationSans-BoldItalic.ttf"}) {
        // The comparison needs the system's own copy, so the font package has to be installed
        // where the test runs.
        const QByteArray font = readAll(QStringLiteral("/usr/share/fonts/truetype/liberation2/") + QLatin1String(face));
        // The size check also keeps the samples inside the file: the last one starts at three
        // quarters, which leaves at least 1024 bytes for its 64. In a font of 400000 bytes they
        // start at 100000, 200000 and 300000. An unread font has size 0 and fails here.
        QVERIFY2(font.size() > 4096, face);
        // Three stretches from the glyph data, anywhere in the program, would be a copy.
        for (const qsizetype at : {font.size() / 4, font.size() / 2, 3 * font.size() / 4})
            QVERIFY2(!program.contains(font.mid(at, 64)), face);
    }
}

void TestPackaging::lintianFindsNothing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
        QSKIP("lintian is not installed");
    // Info tags too: the package overrides none.
    const Run lintian = run(QStringLiteral("lintian"), {QStringLiteral("--info"), QStringLiteral("-I"), m_deb});
    QStringList tags;
    for (const QString &line : lintian.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A finding begins with its level's letter, as in "W: ohmlab: ...". Explanations begin
        // with another letter and are left out, so they don't count as findings.
        if (line.contains(QRegularExpression(QStringLiteral("^[EWIX]: "))))
            tags << line;
    }
    qInfo("lintian: %s", qPrintable(lintian.output.trimmed()));
    QVERIFY2(tags.isEmpty(), qPrintable(tags.join(QLatin1Char('\n'))));
    // The exit code is checked as well, so a lintian that never ran, with -1 and no findings,
    // doesn't pass.
    QCOMPARE(lintian.exitCode, 0);
}

void TestPackaging::theLabFindsThePackagedGuardian()
{
    // Where the package puts it is where the lab looks, whatever /proc shows.
    const std::vector<std::string> candidates = app::guardianCandidates();
    // Only presence is asked for, not the place in the list, so other candidates may stand before
    // it.
    QVERIFY(std::find(candidates.begin(), candidates.end(), "/usr/libexec/ohmlab/ohmlab-guardian") != candidates.end());
    const QFileInfo packed(QDir(m_unpacked.path()).filePath(QStringLiteral("usr/") + guardianPath()));
    QVERIFY(packed.isFile() && packed.isExecutable());
    // Beside the program of an install elsewhere: the lab's folder, then ../libexec.
    QVERIFY(QFileInfo(QDir(m_prefix.path()).filePath(QStringLiteral("bin/../") + guardianPath())).isExecutable());
    // Given the guardian's path, the lab must arrive at the packaged restorer,
    // /usr/libexec/ohmlab/ohmlab-restore; the two programs therefore have to stay in one folder.
    QCOMPARE(QString::fromStdString(app::restorerBeside("/usr/libexec/ohmlab/ohmlab-guardian")),
             QStringLiteral("/usr/") + restorerPath());
    // Small: no Qt linked, and no X library until the restore.
    const Run waiting = run(QStringLiteral("readelf"), {QStringLiteral("-dW"), packed.filePath()});
    // Needed because the next check looks for things that are absent: a failed readelf would print
    // no library names and seem to pass.
    QCOMPARE(waiting.exitCode, 0);
    QVERIFY2(!waiting.output.contains(QLatin1String("libQt")) && !waiting.output.contains(QLatin1String("libX")),
             qPrintable(waiting.output));
    const Run restoring = run(QStringLiteral("readelf"),
                              {QStringLiteral("-dW"), QDir(m_unpacked.path()).filePath(QStringLiteral("usr/") + restorerPath())});
    // Finding libXrandr also proves that readelf worked, which the check for absent Qt after it
    // depends on.
    QVERIFY2(restoring.output.contains(QLatin1String("libXrandr")), qPrintable(restoring.output));
    QVERIFY2(!restoring.output.contains(QLatin1String("libQt")), qPrintable(restoring.output));
}

void TestPackaging::dependsOnTheFonts()
{
    // The program draws on the system's copy, as noFontInsideTheProgram shows that it carries
    // none.
    QVERIFY(dependedPackages(control(QStringLiteral("Depends"))).contains(QStringLiteral("fonts-liberation2")));
}

void TestPackaging::dependsOnTheToolkitsTranslations()
{
    // qtbase_ru.qm, for the context menus and the toolkit's other texts.
    QVERIFY(dependedPackages(control(QStringLiteral("Depends"))).contains(QStringLiteral("qt6-translations-l10n")));
}

void TestPackaging::packageHoldsExactlyTheInstall()
{
    const Run listing = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), m_deb});
    QCOMPARE(listing.exitCode, 0);
    // "-rwxr-xr-x root/root  2065408 2026-12-22 14:06 ./usr/bin/ohmlab"
    static const QRegularExpression row(QStringLiteral("^(\\S+)\\s+(\\S+)\\s+\\d+\\s+\\S+\\s+\\S+\\s+\\./(.*)$"));
    // Path to mode string, for the regular files only.
    QMap<QString, QString> modes;
    for (const QString &line : listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = row.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        // Checked for folders too, before they are sorted out below: everything in the package
        // must belong to root and not to the user who built it.
        QCOMPARE(m.captured(2), QStringLiteral("root/root"));
        // The mode of a regular file begins with "-", of a folder with "d".
        if (m.captured(1).startsWith(QLatin1Char('-')))
            modes.insert(m.captured(3), m.captured(1));
    }
    // Sixteen names in all: the three executables and the thirteen data files. Equality below
    // refuses an extra file as well as a missing one.
    QStringList expected{QStringLiteral("usr/") + executablePath(), QStringLiteral("usr/") + guardianPath(),
                         QStringLiteral("usr/") + restorerPath()};
    for (const QString &path : dataFiles())
        expected << QStringLiteral("usr/") + path;
    // The map hands out its keys in ascending order, so the expected names need the same order.
    expected.sort();
    QCOMPARE(QStringList(modes.keys()), expected);
    QCOMPARE(modes.value(QStringLiteral("usr/") + executablePath()), QStringLiteral("-rwxr-xr-x"));
    QCOMPARE(modes.value(QStringLiteral("usr/") + guardianPath()), QStringLiteral("-rwxr-xr-x"));
    QCOMPARE(modes.value(QStringLiteral("usr/") + restorerPath()), QStringLiteral("-rwxr-xr-x"));
    QCOMPARE(modes.value(QStringLiteral("usr/") + desktopPath()), QStringLiteral("-rw-r--r--"));

    // The data files are the installed ones, byte for byte (the program is stripped).
    for (const QString &path : dataFiles()) {
        // The same relative path is looked up in both trees, with "usr/" in front only on the
        // package's side.
        QFile packed(QDir(m_unpacked.path()).filePath(QStringLiteral("usr/") + path));
        QFile installed(QDir(m_prefix.path()).filePath(path));
        QVERIFY(packed.open(QIODevice::ReadOnly) && installed.open(QIODevice::ReadOnly));
        QVERIFY2(packed.readAll() == installed.readAll(), qPrintable(path));
    }
}

// Asked for one field, dpkg-deb prints the value alone, without its name; the trim takes off the
// line break. A failed call and an empty field look the same to the caller, so tests should
// compare with a value and not check for emptiness.
QString TestPackaging::control(const QString &field) const
{
    const Run f = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, field});
    return f.exitCode == 0 ? f.output.trimmed() : QString();
}

void TestPackaging::controlFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("Package") << QStringLiteral("Package") << QStringLiteral("ohmlab");
    QTest::newRow("Version") << QStringLiteral("Version") << debVersion;
    QTest::newRow("Section") << QStringLiteral("Section") << QStringLiteral("education");
    QTest::newRow("Priority") << QStringLiteral("Priority") << QStringLiteral("optional");
    QTest::newRow("Maintainer") << QStringLiteral("Maintainer") << QStringLiteral("Ohmlab <ohmlab@example.org>");
}

void TestPackaging::controlFields()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QCOMPARE(control(field), value);
    // Compared with what dpkg reported at the start and not with a fixed text, as it changes with
    // the machine.
    QCOMPARE(control(QStringLiteral("Architecture")), m_arch);
}

void TestPackaging::dependsOnQtWidgets()
{
    // The raw text is kept beside the set: the set answers which packages are named, the text
    // still has the versions.
    const QString depends = control(QStringLiteral("Depends"));
    const QSet<QString> packages = dependedPackages(depends);
    // From dpkg-shlibdeps, with versions: the libraries the program links.
    for (const char *lib : {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libxrandr2"})
        QVERIFY2(packages.contains(QLatin1String(lib)), qPrintable(QLatin1String(lib) + QStringLiteral(" missing in ") + depends));
    // The minimum version has been dropped from the set, so it is looked for in the text. It keeps
    // the package from being installed beside an older Qt.
    QVERIFY2(depends.contains(QRegularExpression(QStringLiteral("libqt6widgets6 \\(>= [0-9.]+\\)"))), qPrintable(depends));
}

// Qt opens plugins at run time, so they are not among the libraries the program links and
// dpkg-shlibdeps can't derive them from it. Each row names one plugin; the test finds the package
// that owns its file and expects that package in Depends.
void TestPackaging::dependsOnWhatQtLoadsAsPlugins_data()
{
    QTest::addColumn<QString>("plugin");
    // Paths below Qt's plugin folder, whose place differs between architectures and is asked of
    // Qt.
    QTest::newRow("X11 platform") << QStringLiteral("platforms/libqxcb.so");
    QTest::newRow("GIF reader") << QStringLiteral("imageformats/libqgif.so");
    QTest::newRow("JPEG reader") << QStringLiteral("imageformats/libqjpeg.so");
    QTest::newRow("ICO reader") << QStringLiteral("imageformats/libqico.so");
}

void TestPackaging::dependsOnWhatQtLoadsAsPlugins()
{
    QFETCH(QString, plugin);
    const QString file = QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath)).filePath(plugin);
    // Asking dpkg for the owner avoids fixed package names here. It works only with a Qt installed
    // from packages; for another one no owner is found and the test fails with dpkg's message.
    const Run owner = run(QStringLiteral("dpkg-query"), {QStringLiteral("-S"), file});
    QVERIFY2(owner.exitCode == 0, qPrintable(owner.output));
    // The answer reads "package:arch: /path" or "package: /path"; the part before the first colon
    // is the name in both cases.
    const QString package = owner.output.section(QLatin1Char(':'), 0, 0).trimmed();
    const QString depends = control(QStringLiteral("Depends"));
    QVERIFY2(dependedPackages(depends).contains(package),
             qPrintable(package + QStringLiteral(" (ships ") + plugin + QStringLiteral(") missing in ") + depends));
}

// Written out instead of a Qt Test macro, because the tools have to be checked before the first
// test. Otherwise initTestCase would fail on a machine that merely lacks them.
int main(int argc, char **argv)
{
    // A core application is enough, as nothing here opens a window; reading images works without
    // one.
    const QCoreApplication application(argc, argv);
    const QStringList missing = missingTools();
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "SKIP: the packaging checks need %s\n", qPrintable(missing.join(QStringLiteral(", "))));
        // 77 is the usual exit status for a skipped test, which keeps missing tools apart from
        // both success and failed checks.
        return 77;
    }
    TestPackaging test;
    // qExec returns 0 when everything passed and otherwise a non-zero value, which becomes the
    // program's exit status.
    return QTest::qExec(&test, argc, argv);
}

#include "test_packaging.moc"
