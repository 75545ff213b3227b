/*
 * Checks the command-line and message-language functions by calling them directly with values in
 * hand. QTest runs a slot ending in _data first to fill a table, then runs the slot of the same
 * name once for each row, which fetches its columns by name. The arguments and locale values come
 * from those tables, so the real command line and environment play no part here. The slots share
 * no state and can run alone or in any order.
 */
#include "start/options.h"

#include <QtTest>

#include <string>
#include <string_view>
#include <vector>

using app::Options;

// Registers the enum with Qt's metatype system, through which QTest stores a column and checks its
// type when it is fetched.
Q_DECLARE_METATYPE(Options::Action)

class TestOptions : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Options::Action>("action");
        QTest::addColumn<bool>("keepDisplay");

        QTest::newRow("none") << QStringList{} << Options::Action::Run << false;
        QTest::newRow("keep-display") << QStringList{"--keep-display"} << Options::Action::Run << true;
        QTest::newRow("help") << QStringList{"--help"} << Options::Action::Help << false;
        QTest::newRow("-h") << QStringList{"-h"} << Options::Action::Help << false;
        QTest::newRow("version") << QStringList{"--version"} << Options::Action::Version << false;
        // The arguments stand in the opposite order to the expected precedence, so a parser that
        // simply took the first action found would give Version and fail.
        QTest::newRow("help before version") << QStringList{"--version", "--help"} << Options::Action::Help << false;
        QTest::newRow("keep with version") << QStringList{"--keep-display", "--version"} << Options::Action::Version
                                           << true;
        // The toolkit's own options pass untouched.
        QTest::newRow("toolkit options") << QStringList{"-platform", "xcb", "-display", ":1"} << Options::Action::Run
                                         << false;
        QTest::newRow("toolkit option and keep") << QStringList{"-platform", "offscreen", "--keep-display"}
                                                 << Options::Action::Run << true;
        // Near misses are not ours.
        QTest::newRow("single-dash keep") << QStringList{"-keep-display"} << Options::Action::Run << false;
        // Options match as whole words: a test for a mere prefix would take --helpful for --help.
        QTest::newRow("help as a value") << QStringList{"--helpful"} << Options::Action::Run << false;
        QTest::newRow("-v is not version") << QStringList{"-v"} << Options::Action::Run << false;
    }

    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(Options::Action, action);
        QFETCH(bool, keepDisplay);
        // The views point into these strings, so storage must be filled before they are made and
        // must outlive the parse. A later push_back could move the strings and leave the views
        // dangling.
        std::vector<std::string> storage;
        for (const QString &arg : args)
            storage.push_back(arg.toStdString());
        const std::vector<std::string_view> views(storage.begin(), storage.end());
        const Options options = app::parseOptions(views);
        QCOMPARE(options.action, action);
        QCOMPARE(options.keepDisplay, keepDisplay);
    }

    void language_data()
    {
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<QByteArray>("lcMessages");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<bool>("english");

        QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << false;
        QTest::newRow("Russian") << QByteArray() << QByteArray() << QByteArray("ru_RU.UTF-8") << false;
        QTest::newRow("English") << QByteArray() << QByteArray() << QByteArray("en_GB.UTF-8") << true;
        QTest::newRow("C") << QByteArray() << QByteArray() << QByteArray("C.UTF-8") << false;
        QTest::newRow("LC_MESSAGES over LANG") << QByteArray() << QByteArray("en_US.UTF-8") << QByteArray("ru_RU.UTF-8")
                                               << true;
        // The two lower variables say English and the expected answer is false, so the row passes
        // only if LC_ALL decides.
        QTest::newRow("LC_ALL over all") << QByteArray("ru_RU.UTF-8") << QByteArray("en_US.UTF-8")
                                         << QByteArray("en_US.UTF-8") << false;
        // QByteArray("") is empty but not null, so it reaches the function as a pointer to an
        // empty string, unlike the null arrays above, which arrive as nullptr.
        QTest::newRow("empty LC_ALL is unset") << QByteArray("") << QByteArray() << QByteArray("en_US") << true;
    }

    void language()
    {
        QFETCH(QByteArray, lcAll);
        QFETCH(QByteArray, lcMessages);
        QFETCH(QByteArray, lang);
        QFETCH(bool, english);
        // constData() of a null array still returns a valid pointer, hence the explicit nullptr
        // for an unset variable.
        const auto c = [](const QByteArray &value) { return value.isNull() ? nullptr : value.constData(); };
        QCOMPARE(app::englishMessages(c(lcAll), c(lcMessages), c(lang)), english);
    }

    void helpNamesEveryOption_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("Russian") << false;
        QTest::newRow("English") << true;
    }

    void helpNamesEveryOption()
    {
        QFETCH(bool, english);
        const QString text = QString::fromStdString(app::helpText(english));
        // The comma in "-h," matters: a bare "-h" would also be found inside "--help" and prove
        // nothing.
        for (const char *option : {"--keep-display", "--help", "-h,", "--version", "1024 x 768"})
            QVERIFY2(text.contains(QLatin1String(option)), option);
        QVERIFY(text.endsWith(QLatin1Char('\n')));
        QCOMPARE(text.contains(QStringLiteral("Использование")), !english);
    }

    void version()
    {
        QCOMPARE(QString::fromStdString(app::versionText()), QStringLiteral("ohmlab 1.0.0\n"));
    }
};

// Creates a QCoreApplication without a GUI, so the test needs no display.
QTEST_GUILESS_MAIN(TestOptions)
#include "test_options.moc"
