/*
 * Checks how the command line becomes an action or a refusal, how a refusal is worded, which
 * language the messages take, and what the help and version texts hold. QTest runs a slot once for
 * each row of the function named like it with _data added, and the slot fetches the columns by
 * name and type. Arguments travel as a QStringList, are copied into std::string objects and reach
 * the parser as views on those. The tests share no state, so none depends on another having run.
 */
#include "start/options.h"

#include <QtTest>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

using app::Options;

// QTest keeps column values by metatype, so both enums have to be declared before addColumn and
// QFETCH can use them.
Q_DECLARE_METATYPE(Options::Action)
Q_DECLARE_METATYPE(Options::Fault)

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
        // Help wins even when it comes second, so the result does not hang on the order of the
        // two.
        QTest::newRow("help before version") << QStringList{"--version", "--help"} << Options::Action::Help << false;
        // An action other than Run does not clear the flag: keepDisplay is still reported beside
        // Version.
        QTest::newRow("keep with version") << QStringList{"--keep-display", "--version"} << Options::Action::Version
                                           << true;
        // The toolkit's own options pass untouched.
        QTest::newRow("toolkit options") << QStringList{"-platform", "xcb", "-display", ":1"} << Options::Action::Run
                                         << false;
        QTest::newRow("toolkit option and keep") << QStringList{"-platform", "offscreen", "--keep-display"}
                                                 << Options::Action::Run << true;
        // The toolkit takes its options with two dashes too, and a value whatever it looks like.
        QTest::newRow("toolkit options, two dashes") << QStringList{"--platform", "xcb", "--display", ":1"}
                                                     << Options::Action::Run << false;
        // The toolkit option takes the next argument as its value, so this "--help" is a window
        // title and must not bring up the help.
        QTest::newRow("a toolkit value like an option") << QStringList{"-qwindowtitle", "--help"}
                                                        << Options::Action::Run << false;
        // A value joined with "=" is complete. If the parser waited for another after the last
        // argument here, it would refuse the line with ValueMissing.
        QTest::newRow("toolkit flags and joined values")
            << QStringList{"-reverse", "-style=fusion", "-qmljsdebugger=port:1234"} << Options::Action::Run << false;
        // The separator with nothing after it is no fault, and what was read before it stays in
        // force.
        QTest::newRow("-- alone") << QStringList{"--keep-display", "--"} << Options::Action::Run << true;
    }

    // Anything else refuses the whole command line, whatever comes with it.
    void refused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Options::Fault>("fault");
        QTest::addColumn<QString>("faulty");

        QTest::newRow("misspelt keep") << QStringList{"--keep-dispaly"} << Options::Fault::UnknownOption
                                       << "--keep-dispaly";
        // Options of the toolkit pass with one dash or two, but this one is known with two dashes
        // only.
        QTest::newRow("single-dash keep") << QStringList{"-keep-display"} << Options::Fault::UnknownOption
                                          << "-keep-display";
        // An option has to match as a whole: beginning with "--help" is not enough.
        QTest::newRow("help as a value") << QStringList{"--helpful"} << Options::Fault::UnknownOption << "--helpful";
        QTest::newRow("-v is not version") << QStringList{"-v"} << Options::Fault::UnknownOption << "-v";
        // A request for help does not rescue a line with an unknown option in it, even though help
        // alone would have been answered.
        QTest::newRow("unknown before help") << QStringList{"--bogus", "--help"} << Options::Fault::UnknownOption
                                             << "--bogus";
        QTest::newRow("unknown after keep") << QStringList{"--keep-display", "-x"} << Options::Fault::UnknownOption
                                            << "-x";
        // A known name with a value joined to it has a fault of its own, apart from UnknownOption,
        // and the argument is reported whole, with the "=yes".
        QTest::newRow("a value for keep") << QStringList{"--keep-display=yes"} << Options::Fault::ValueNotTaken
                                          << "--keep-display=yes";
        QTest::newRow("a value for help") << QStringList{"--help=all"} << Options::Fault::ValueNotTaken
                                          << "--help=all";
        QTest::newRow("a value for version") << QStringList{"--version=1"} << Options::Fault::ValueNotTaken
                                             << "--version=1";
        // The option is the last argument, so there is nothing left to take as its value.
        QTest::newRow("display without its value") << QStringList{"-display"} << Options::Fault::ValueMissing
                                                    << "-display";
        // The option is reported as it was typed, with both dashes.
        QTest::newRow("platform without its value") << QStringList{"--keep-display", "--platform"}
                                                    << Options::Fault::ValueMissing << "--platform";
        QTest::newRow("a word") << QStringList{"lesson"} << Options::Fault::ExtraArgument << "lesson";
        // A dash by itself counts as a plain word, not as an option without a name.
        QTest::newRow("a lone dash") << QStringList{"-"} << Options::Fault::ExtraArgument << "-";
        // After "--" nothing is read as an option any more, not even one the parser knows, so
        // "--help" becomes one argument too many.
        QTest::newRow("help after --") << QStringList{"--", "--help"} << Options::Fault::ExtraArgument << "--help";
        // Both arguments after "--" are extra; the first of them is the one reported.
        QTest::newRow("display after --") << QStringList{"--", "-display", ":1"} << Options::Fault::ExtraArgument
                                          << "-display";
    }

    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(Options::Fault, fault);
        QFETCH(QString, faulty);
        // The parser takes views, which own no characters. These strings own them and have to
        // outlive the parsing.
        std::vector<std::string> storage;
        for (const QString &arg : args)
            storage.push_back(arg.toStdString());
        // The views are made only after the loop: a push_back that moves the strings to new memory
        // could leave earlier views pointing at nothing.
        const Options options = app::parseOptions(std::vector<std::string_view>(storage.begin(), storage.end()));
        // A failed QCOMPARE leaves the function, so fault and faulty are looked at only once the
        // line is known to be refused.
        QCOMPARE(options.action, Options::Action::Refuse);
        QCOMPARE(options.fault, fault);
        QCOMPARE(QString::fromStdString(options.faulty), faulty);
    }

    void refusalNamesTheArgument_data()
    {
        QTest::addColumn<Options::Fault>("fault");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown, Russian")
            << Options::Fault::UnknownOption << false
            << QStringLiteral("ohmlab: неизвестный параметр «--keep-dispaly»\nСписок параметров: ohmlab --help\n");
        QTest::newRow("unknown, English")
            << Options::Fault::UnknownOption << true
            << QStringLiteral("ohmlab: unknown option '--keep-dispaly'\nTry 'ohmlab --help' for the options.\n");
        // The argument looks like an option here too, yet the text speaks of an extra argument:
        // the wording follows the fault, not the look of the argument.
        QTest::newRow("extra, Russian")
            << Options::Fault::ExtraArgument << false
            << QStringLiteral("ohmlab: лишний аргумент «--keep-dispaly»\nСписок параметров: ohmlab --help\n");
    }

    void refusalNamesTheArgument()
    {
        QFETCH(Options::Fault, fault);
        QFETCH(bool, english);
        QFETCH(QString, text);
        // The refusal is filled in by hand, so the wording is tested apart from the parser.
        Options options;
        options.action = Options::Action::Refuse;
        options.fault = fault;
        options.faulty = "--keep-dispaly";
        QCOMPARE(QString::fromStdString(app::refusalText(options, english)), text);
    }

    // What a terminal would act on is not printed as it is.
    void refusalShowsNoControlCharacter()
    {
        Options options;
        options.action = Options::Action::Refuse;
        options.fault = Options::Fault::UnknownOption;
        // The hex escape ends at "]", which is no hex digit. The string has 12 characters before
        // the 1000 "x", two of them control characters: escape and bell.
        options.faulty = "--\x1b]0;owned\a" + std::string(1000, 'x');
        const std::string text = app::refusalText(options, true);
        QVERIFY(std::none_of(text.begin(), text.end(), [](char c) { return c == '\x1b' || c == '\a'; }));
        // Each control character turns into one "?", and the printable ones around it stay, so the
        // reader can still recognise the argument.
        QVERIFY(text.starts_with("ohmlab: unknown option '--?]0;owned?xxx"));
        // The argument alone has 1012 characters, so the limit holds only if it is cut short.
        QVERIFY(text.size() < 400);
        // The dots stand inside the closing quote, which shows that the cut fell on the argument
        // and not on the sentence around it.
        QVERIFY(text.find("...'") != std::string::npos);
    }

    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(Options::Action, action);
        QFETCH(bool, keepDisplay);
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

        // With no variable set the messages are in Russian: English has to be asked for.
        QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << false;
        QTest::newRow("Russian") << QByteArray() << QByteArray() << QByteArray("ru_RU.UTF-8") << false;
        QTest::newRow("English") << QByteArray() << QByteArray() << QByteArray("en_GB.UTF-8") << true;
        // The C locale names no language, and it gets the Russian default as well.
        QTest::newRow("C") << QByteArray() << QByteArray() << QByteArray("C.UTF-8") << false;
        QTest::newRow("LC_MESSAGES over LANG") << QByteArray() << QByteArray("en_US.UTF-8") << QByteArray("ru_RU.UTF-8")
                                               << true;
        // The two weaker variables both say English, so only LC_ALL being looked at first can give
        // Russian here.
        QTest::newRow("LC_ALL over all") << QByteArray("ru_RU.UTF-8") << QByteArray("en_US.UTF-8")
                                         << QByteArray("en_US.UTF-8") << false;
        // QByteArray("") is empty but not null, so it reaches the function as an empty string
        // where QByteArray() becomes a null pointer. Both have to let LANG decide.
        QTest::newRow("empty LC_ALL is unset") << QByteArray("") << QByteArray() << QByteArray("en_US") << true;
    }

    void language()
    {
        QFETCH(QByteArray, lcAll);
        QFETCH(QByteArray, lcMessages);
        QFETCH(QByteArray, lang);
        QFETCH(bool, english);
        // constData() of a null QByteArray points at an empty string, not at null, so an unset
        // variable has to be turned into nullptr by hand. Without this the rows could not tell
        // unset from empty.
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
        // nothing. The last entry is no option but the screen mode, which the help has to mention
        // as well.
        for (const char *option : {"--keep-display", "--help", "-h,", "--version", "1024 x 768"})
            QVERIFY2(text.contains(QLatin1String(option)), option);
        QVERIFY(text.endsWith(QLatin1Char('\n')));
        // The Russian heading has to be there in Russian and absent in English, so one line checks
        // both languages.
        QCOMPARE(text.contains(QStringLiteral("Использование")), !english);
    }

    void version()
    {
        QCOMPARE(QString::fromStdString(app::versionText()), QStringLiteral("ohmlab 1.0.0\n"));
    }
};

// A core application is enough, so these tests run without a display.
QTEST_GUILESS_MAIN(TestOptions)
#include "test_options.moc"
