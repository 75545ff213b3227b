// The lab installs like a desktop program and its .deb carries that install.
// The install goes to a scratch prefix and the package to a scratch folder,
// so the build folder only gains cmake's install manifest.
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
#include <QTest>
#include <QXmlStreamReader>

#include <cstdio>
#include <utility>

namespace {

const QString appId = QStringLiteral(OHM_APP_ID);

struct Run {
    int exitCode = -1;
    QString output; // stdout and stderr together, as a person would read them
};

Run run(const QString &program, const QStringList &args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DESTDIR")); // would move the install out of the scratch prefix
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    Run result;
    if (!process.waitForFinished(240000)) {
        result.output = program + QStringLiteral(": ") + process.errorString();
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.output = QString::fromUtf8(process.readAll());
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

// The four files of a desktop program, relative to the install prefix.
QString executablePath() { return QStringLiteral("bin/ohmlab"); }
QString desktopPath() { return QStringLiteral("share/applications/%1.desktop").arg(appId); }
QString iconPath() { return QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(appId); }
QString metainfoPath() { return QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appId); }

// Package names in a Depends line, alternatives included, without versions.
QSet<QString> dependedPackages(const QString &depends)
{
    QSet<QString> names;
    for (const QString &clause : depends.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        for (const QString &alternative : clause.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            QString name = alternative.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char('('), 0, 0);
            names.insert(name.section(QLatin1Char(':'), 0, 0)); // "pkg:any" names pkg
        }
    }
    return names;
}

// Key=value of the [Desktop Entry] group, localised keys kept as they are.
QMap<QString, QString> desktopEntry(const QString &path)
{
    QMap<QString, QString> entry;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    bool inGroup = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('#')))
            entry.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return entry;
}

QStringList missingTools()
{
    const std::pair<const char *, const char *> tools[] = {
        {"dpkg-deb", "dpkg"},
        {"dpkg-query", "dpkg"},
        {"dpkg-shlibdeps", "dpkg-dev"},
        {"desktop-file-validate", "desktop-file-utils"},
        {"appstreamcli", "appstream"},
    };
    QStringList missing;
    for (const auto &[tool, package] : tools) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing << QStringLiteral("%1 (package %2)").arg(QLatin1String(tool), QLatin1String(package));
    }
    return missing;
}

} // namespace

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

    void packageHoldsExactlyTheInstall();
    void controlFields_data();
    void controlFields();
    void dependsOnQtWidgets();
    void dependsOnWhatQtLoadsAsPlugins_data();
    void dependsOnWhatQtLoadsAsPlugins();

private:
    QString control(const QString &field) const;

    QTemporaryDir m_prefix;
    QTemporaryDir m_packageDir;
    QTemporaryDir m_unpacked;
    QString m_deb;
    QString m_arch;
};

void TestPackaging::initTestCase()
{
    QVERIFY(m_prefix.isValid() && m_packageDir.isValid() && m_unpacked.isValid());

    const Run install = run(QStringLiteral(OHM_CMAKE),
                            {QStringLiteral("--install"), QStringLiteral(OHM_BUILD_DIR),
                             QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));

    const Run cpack = run(QStringLiteral(OHM_CPACK),
                          {QStringLiteral("-G"), QStringLiteral("DEB"),
                           QStringLiteral("--config"), QStringLiteral(OHM_BUILD_DIR "/CPackConfig.cmake"),
                           QStringLiteral("-B"), m_packageDir.path()});
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));

    const Run arch = run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QCOMPARE(arch.exitCode, 0);
    m_arch = arch.output.trimmed();

    // The name a teacher types: ohmlab_1.0.0_amd64.deb
    const QString name = QStringLiteral("ohmlab_%1_%2.deb").arg(QStringLiteral(OHM_VERSION), m_arch);
    m_deb = QDir(m_packageDir.path()).filePath(name);
    QVERIFY2(QFile::exists(m_deb), qPrintable(name + QStringLiteral(" was not made:\n") + cpack.output));

    const Run unpack = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_unpacked.path()});
    QVERIFY2(unpack.exitCode == 0, qPrintable(unpack.output));
}

void TestPackaging::installedFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    QTest::newRow("program") << executablePath() << true;
    QTest::newRow("desktop entry") << desktopPath() << false;
    QTest::newRow("icon") << iconPath() << false;
    QTest::newRow("AppStream metadata") << metainfoPath() << false;
}

void TestPackaging::installedFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    const QFileInfo file(QDir(m_prefix.path()).filePath(path));
    QVERIFY2(file.isFile(), qPrintable(path + QStringLiteral(" is not installed")));
    QVERIFY(file.size() > 0);
    QCOMPARE(file.isExecutable(), executable);
}

void TestPackaging::desktopEntryIsValid()
{
    const Run check = run(QStringLiteral("desktop-file-validate"),
                          {QDir(m_prefix.path()).filePath(desktopPath())});
    QVERIFY2(check.exitCode == 0, qPrintable(check.output));
    // Hints are advice; errors and warnings are not allowed.
    QVERIFY2(!check.output.contains(QLatin1String("error:")) && !check.output.contains(QLatin1String("warning:")),
             qPrintable(check.output));
}

void TestPackaging::desktopEntryNamesTheInstalledFiles()
{
    const QMap<QString, QString> entry = desktopEntry(QDir(m_prefix.path()).filePath(desktopPath()));
    QCOMPARE(entry.value(QStringLiteral("Exec")), QFileInfo(executablePath()).fileName());
    QCOMPARE(entry.value(QStringLiteral("Icon")), appId);
    QCOMPARE(entry.value(QStringLiteral("Terminal")), QStringLiteral("false"));
    // The window's class is the executable's name; docks match the entry by it.
    QCOMPARE(entry.value(QStringLiteral("StartupWMClass")), QStringLiteral("Ohmlab"));
    QCOMPARE(entry.value(QStringLiteral("Name[ru]")), QStringLiteral("Измерение сопротивления"));
    QVERIFY(entry.value(QStringLiteral("Categories")).split(QLatin1Char(';')).contains(QStringLiteral("Education")));
}

void TestPackaging::metainfoIsValid()
{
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
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("id"))
            id = xml.readElementText();
        else if (xml.name() == QLatin1String("binary"))
            binary = xml.readElementText();
        else if (xml.name() == QLatin1String("release") && newestRelease.isEmpty())
            newestRelease = xml.attributes().value(QLatin1String("version")).toString();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(id, appId);
    QCOMPARE(binary, QFileInfo(executablePath()).fileName());
    QCOMPARE(newestRelease, QStringLiteral(OHM_VERSION));
}

void TestPackaging::iconIsTheWindowIcon()
{
    const QImage png(QDir(m_prefix.path()).filePath(iconPath()), "PNG");
    QVERIFY(!png.isNull());
    QCOMPARE(png.size(), QSize(48, 48));
    const QImage ico(QStringLiteral(OHM_WINDOW_ICON));
    QVERIFY(!ico.isNull());
    QCOMPARE(png.convertToFormat(QImage::Format_ARGB32), ico.convertToFormat(QImage::Format_ARGB32));
}

void TestPackaging::packageHoldsExactlyTheInstall()
{
    const Run listing = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), m_deb});
    QCOMPARE(listing.exitCode, 0);
    // "-rwxr-xr-x root/root  2065408 2026-12-22 14:06 ./usr/bin/ohmlab"
    static const QRegularExpression row(QStringLiteral("^(\\S+)\\s+(\\S+)\\s+\\d+\\s+\\S+\\s+\\S+\\s+\\./(.*)$"));
    QMap<QString, QString> modes;
    for (const QString &line : listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = row.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        QCOMPARE(m.captured(2), QStringLiteral("root/root"));
        if (m.captured(1).startsWith(QLatin1Char('-')))
            modes.insert(m.captured(3), m.captured(1));
    }
    QStringList expected{QStringLiteral("usr/") + executablePath(), QStringLiteral("usr/") + desktopPath(),
                         QStringLiteral("usr/") + iconPath(), QStringLiteral("usr/") + metainfoPath()};
    expected.sort();
    QCOMPARE(QStringList(modes.keys()), expected);
    QCOMPARE(modes.value(QStringLiteral("usr/") + executablePath()), QStringLiteral("-rwxr-xr-x"));
    QCOMPARE(modes.value(QStringLiteral("usr/") + desktopPath()), QStringLiteral("-rw-r--r--"));

    // The data files are the installed ones, byte for byte (the program is stripped).
    for (const QString &path : {desktopPath(), iconPath(), metainfoPath()}) {
        QFile packed(QDir(m_unpacked.path()).filePath(QStringLiteral("usr/") + path));
        QFile installed(QDir(m_prefix.path()).filePath(path));
        QVERIFY(packed.open(QIODevice::ReadOnly) && installed.open(QIODevice::ReadOnly));
        QVERIFY2(packed.readAll() == installed.readAll(), qPrintable(path));
    }
}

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
    QTest::newRow("Version") << QStringLiteral("Version") << QStringLiteral(OHM_VERSION);
    QTest::newRow("Section") << QStringLiteral("Section") << QStringLiteral("education");
    QTest::newRow("Priority") << QStringLiteral("Priority") << QStringLiteral("optional");
    QTest::newRow("Maintainer") << QStringLiteral("Maintainer") << QStringLiteral("Ohmlab <ohmlab@example.org>");
}

void TestPackaging::controlFields()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QCOMPARE(control(field), value);
    QCOMPARE(control(QStringLiteral("Architecture")), m_arch);
}

void TestPackaging::dependsOnQtWidgets()
{
    const QString depends = control(QStringLiteral("Depends"));
    const QSet<QString> packages = dependedPackages(depends);
    // From dpkg-shlibdeps, with versions: the libraries the program links.
    for (const char *lib : {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libxrandr2"})
        QVERIFY2(packages.contains(QLatin1String(lib)), qPrintable(QLatin1String(lib) + QStringLiteral(" missing in ") + depends));
    QVERIFY2(depends.contains(QRegularExpression(QStringLiteral("libqt6widgets6 \\(>= [0-9.]+\\)"))), qPrintable(depends));
}

void TestPackaging::dependsOnWhatQtLoadsAsPlugins_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::newRow("X11 platform") << QStringLiteral("platforms/libqxcb.so");
    QTest::newRow("GIF reader") << QStringLiteral("imageformats/libqgif.so");
    QTest::newRow("JPEG reader") << QStringLiteral("imageformats/libqjpeg.so");
    QTest::newRow("ICO reader") << QStringLiteral("imageformats/libqico.so");
}

void TestPackaging::dependsOnWhatQtLoadsAsPlugins()
{
    QFETCH(QString, plugin);
    const QString file = QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath)).filePath(plugin);
    const Run owner = run(QStringLiteral("dpkg-query"), {QStringLiteral("-S"), file});
    QVERIFY2(owner.exitCode == 0, qPrintable(owner.output));
    const QString package = owner.output.section(QLatin1Char(':'), 0, 0).trimmed();
    const QString depends = control(QStringLiteral("Depends"));
    QVERIFY2(dependedPackages(depends).contains(package),
             qPrintable(package + QStringLiteral(" (ships ") + plugin + QStringLiteral(") missing in ") + depends));
}

int main(int argc, char **argv)
{
    const QCoreApplication application(argc, argv);
    const QStringList missing = missingTools();
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "SKIP: the packaging checks need %s\n", qPrintable(missing.join(QStringLiteral(", "))));
        return 77;
    }
    TestPackaging test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_packaging.moc"
