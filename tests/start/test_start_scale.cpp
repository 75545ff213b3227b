// The scale start-up chooses from what the screen says, and the toolkit's
// variables it sets for it. Expected values are worked out by hand from the
// layout's 992 x 657 client and its frame of 16 x 38 at 96 dpi (rounded up
// at the desktop's ratio).

#include "start/start_scale.h"

#include <QTest>

#include <algorithm>
#include <map>
#include <string>

// The reading is a column in several tables, and QTest can store a column only of a type known as
// a metatype.
Q_DECLARE_METATYPE(display::ScreenReading)
Q_DECLARE_METATYPE(QMargins)

namespace {

using Variables = std::map<std::string, QByteArray>;

// Makes a lookup over a map that takes the place of the process environment, so a row can set any
// variables without touching the real ones.
start::Environment environmentOf(const Variables &variables)
{
    // The map is captured by copy: callers pass temporaries such as environmentOf({}), which are
    // gone before the lookup is used.
    return [variables](const char *name) -> std::optional<QByteArray> {
        const auto found = variables.find(name);
        if (found == variables.end())
            return std::nullopt;
        // A variable set to an empty value is found and returned empty. Only a missing one gives
        // nullopt, and some rows depend on the difference.
        return found->second;
    };
}

// "NAME=value" for a variable set, "NAME unset" for one taken away.
QStringList written(const std::vector<start::Variable> &variables)
{
    // The order of the entries is kept, so a test that compares the list also fixes the order in
    // which the variables are given.
    QStringList out;
    for (const start::Variable &v : variables)
        out << (v.value ? QStringLiteral("%1=%2").arg(QLatin1String(v.name), QString::fromLatin1(*v.value))
                        : QStringLiteral("%1 unset").arg(QLatin1String(v.name)));
    return out;
}

display::ScreenReading reading(QSize now, bool labMode, int dpi, QMargins insets = {})
{
    // The fields are filled by position, and the insets come before the dpi here although they are
    // the last parameter. A new field in ScreenReading has to be matched in this line.
    return {now, labMode, insets, dpi, nullptr};
}

} // namespace

// Only variablesPutBack changes the real environment of the process. The other tests that need
// variables take them from environmentOf, so their results do not depend on the desktop they run
// on.
class TestStartScale : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void leftToTheToolkit_data();
    void leftToTheToolkit();
    void aFactorAboveOne();
    void screenFactors_data();
    void screenFactors();
    void notesInTheUsersLanguage_data();
    void notesInTheUsersLanguage();
    void keptDisplayAsLargeAsFits_data();
    void keptDisplayAsLargeAsFits();
    void insetsHandedToTheWindow();
    void variablesPutBack();
    void toolkitFactor_data();
    void toolkitFactor();
    void environmentWhileToolkitStarts_data();
    void environmentWhileToolkitStarts();
};

void TestStartScale::choice_data()
{
    QTest::addColumn<display::ScreenReading>("screen");
    QTest::addColumn<Variables>("environment");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QStringList>("variables");

    // Scale 1 at 96 dpi is what the toolkit does by itself, so no variable may be written.
    QTest::newRow("96 dpi, switched to 1024x768")
        << reading({1280, 1024}, true, 96) << Variables{} << 1.0 << QStringList{};
    // A dpi of 0 means that none was given and counts as 96. It is not treated like an unusable
    // value, which would bring QT_FONT_DPI=96.
    QTest::newRow("no Xft.dpi at all") << reading({1280, 1024}, true, 0) << Variables{} << 1.0 << QStringList{};
    // 200 % does not fit 1024 x 768: the layout's own size does (1024 x 733 framed).
    QTest::newRow("200 %, switched to 1024x768")
        << reading({2560, 1600}, true, 192) << Variables{} << 1.0
        << QStringList{"QT_ENABLE_HIGHDPI_SCALING=0", "QT_SCALE_FACTOR unset"};
    // At 1,25 the client alone would be 1240 px wide, more than 1024. QT_SCALE_FACTOR is listed as
    // unset although this environment has none: the entry does not depend on it being there.
    QTest::newRow("125 %, switched to 1024x768")
        << reading({1920, 1080}, true, 120) << Variables{} << 1.0
        << QStringList{"QT_ENABLE_HIGHDPI_SCALING=0", "QT_SCALE_FACTOR unset"};
    // At 2 the client is 1984 x 1314 and the frame 32 x 76, together 2016 x 1390, which fits. The
    // platform gives 2 by itself, so nothing is written.
    QTest::newRow("200 % on a 2048x1536 screen without 1024x768, kept")
        << reading({2048, 1536}, false, 192) << Variables{} << 2.0 << QStringList{};
    // (800 - 16) / 992 is 0,79, and the next twentieth below is 0,75: a client of 744 x 493,
    // framed 760 x 531.
    QTest::newRow("800x600 only: drawn at 0,75")
        << reading({800, 600}, false, 96) << Variables{} << 0.75
        << QStringList{"QT_ENABLE_HIGHDPI_SCALING=0", "QT_SCALE_FACTOR unset"};
    // With its scaling already switched off by the user the toolkit draws at 1 whatever the dpi
    // says, so there is nothing left to set.
    QTest::newRow("toolkit scaling off: 192 dpi counts as 96")
        << reading({1280, 1024}, true, 192) << Variables{{"QT_ENABLE_HIGHDPI_SCALING", "0"}} << 1.0
        << QStringList{};
    // The scale alone would not show which dpi was used. The variables do: 96 would need none,
    // while 144 makes 1,5, or 1488 px of width, and has to be switched off.
    QTest::newRow("QT_FONT_DPI 144 over Xft.dpi 96")
        << reading({1920, 1080}, true, 96) << Variables{{"QT_FONT_DPI", "144"}} << 1.0
        << QStringList{"QT_ENABLE_HIGHDPI_SCALING=0", "QT_SCALE_FACTOR unset"};
    // Below half of the layout's size the window is no use: such a desktop
    // ratio counts as none. Xft.dpi 9.6 is read as 10.
    QTest::newRow("Xft.dpi 9.6") << reading({1024, 768}, true, 10) << Variables{} << 1.0
                                 << QStringList{"QT_FONT_DPI=96"};
    // 47 / 96 is 0,49, just below half. The toolkit is given 96 dpi in place of the unusable
    // value, and its scaling stays on.
    QTest::newRow("Xft.dpi 47") << reading({1280, 1024}, true, 47) << Variables{} << 1.0
                                << QStringList{"QT_FONT_DPI=96"};
    // 48 dpi is half: drawn at half, by the lab's own view.
    QTest::newRow("Xft.dpi 48") << reading({1280, 1024}, true, 48) << Variables{} << 0.5
                                << QStringList{"QT_ENABLE_HIGHDPI_SCALING=0", "QT_SCALE_FACTOR unset"};
    // An unusable factor of the user's is taken away, not replaced, and the scale is chosen as if
    // it had never been set.
    QTest::newRow("QT_SCALE_FACTOR 0,2") << reading({1280, 1024}, true, 96) << Variables{{"QT_SCALE_FACTOR", "0.2"}}
                                         << 1.0 << QStringList{"QT_SCALE_FACTOR unset"};
    // Once this variable is gone the 96 dpi of the screen count again, so unlike the Xft.dpi rows
    // no value has to be written.
    QTest::newRow("QT_FONT_DPI 10") << reading({1280, 1024}, true, 96) << Variables{{"QT_FONT_DPI", "10"}} << 1.0
                                    << QStringList{"QT_FONT_DPI unset"};
    // 72 dpi and 0,6 make 0,45: half is the least.
    QTest::newRow("a product below half") << reading({1280, 1024}, true, 72) << Variables{{"QT_SCALE_FACTOR", "0.6"}}
                                          << 0.5 << QStringList{"QT_ENABLE_HIGHDPI_SCALING=0", "QT_SCALE_FACTOR unset"};
}

void TestStartScale::choice()
{
    QFETCH(display::ScreenReading, screen);
    QFETCH(Variables, environment);
    QFETCH(double, scale);
    QFETCH(QStringList, variables);
    // The third argument is left at its default here. The tests of a kept display pass false for
    // it and get other scales for the same screens.
    const start::StartScale chosen = start::chooseStartScale(screen, environmentOf(environment));
    // QCOMPARE compares doubles with a small relative tolerance, so a scale reached by multiplying
    // need not match to the last bit.
    QCOMPARE(chosen.placement.scale.scale, scale);
    QCOMPARE(written(chosen.variables), variables);
}

void TestStartScale::leftToTheToolkit_data()
{
    QTest::addColumn<bool>("read");
    QTest::addColumn<Variables>("environment");
    QTest::newRow("screen not read") << false << Variables{};
    // With physical dpi asked for, the choice stays with the toolkit even though the screen was
    // read.
    QTest::newRow("physical dpi") << true << Variables{{"QT_USE_PHYSICAL_DPI", "1"}};
}

void TestStartScale::leftToTheToolkit()
{
    QFETCH(bool, read);
    QFETCH(Variables, environment);
    // A screen that would otherwise be drawn at 0,75, with a panel.
    const std::optional<display::ScreenReading> screen =
        read ? std::optional(reading({800, 600}, false, 96, {0, 24, 0, 0})) : std::nullopt;
    const start::StartScale chosen = start::chooseStartScale(screen, environmentOf(environment));
    QCOMPARE(written(chosen.variables), QStringList{});
    QCOMPARE(chosen.placement.scale.scale, 1.0);
    QCOMPARE(chosen.placement.scale.client, QSize(992, 657));
    // The client with the frame at 96 dpi: 992 + 16 and 657 + 38.
    QCOMPARE(chosen.placement.scale.outer, QSize(1008, 695));
    // The reading has a panel of 24 rows, yet the insets come out empty: when the scale is left to
    // the toolkit, nothing of the reading is passed on.
    QCOMPARE(chosen.placement.insets, QMargins());
}

void TestStartScale::aFactorAboveOne()
{
    // 200 % on 1600 x 1200: a frame of 32 x 76 leaves room for 1,58; the
    // largest twentieth that fits is 1,55 (1538 x 1018 framed 1570 x 1094).
    const start::StartScale chosen =
        start::chooseStartScale(reading({1600, 1200}, false, 192), environmentOf({}));
    QCOMPARE(chosen.placement.scale.scale, 1.55);
    QCOMPARE(chosen.placement.scale.client, QSize(1538, 1018));
    // The count is checked before the entries are used. A failure leaves the function here, so the
    // indexing below cannot run past the end.
    QCOMPARE(chosen.variables.size(), std::size_t(2));
    QCOMPARE(QLatin1String(chosen.variables[0].name), QLatin1String("QT_SCALE_FACTOR"));
    // The platform gives 2 by itself: 0,775 of it makes 1,55.
    QVERIFY(qFuzzyCompare(chosen.variables[0].value.value().toDouble(), 0.775));
    // The toolkit may round a fractional factor by its policy. PassThrough makes it use the
    // product as it is, so that 1,55 stays 1,55.
    QCOMPARE(written({chosen.variables[1]}), QStringList{"QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough"});
}

void TestStartScale::screenFactors_data()
{
    QTest::addColumn<display::ScreenReading>("screen");
    QTest::addColumn<Variables>("environment");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<bool>("noted");

    const QStringList unscaled{"QT_ENABLE_HIGHDPI_SCALING=0", "QT_SCALE_FACTOR unset"};
    // Only the factors per screen are taken away: at 96 dpi the toolkit then draws at 1 by itself
    // and needs no more.
    const QStringList out{"QT_SCREEN_SCALE_FACTORS unset"};
    // 2 would make the window 1984 x 1314 on 1024 x 768.
    QTest::newRow("2 on 1024x768") << reading({1024, 768}, true, 96) << Variables{{"QT_SCREEN_SCALE_FACTORS", "2"}}
                                   << 1.0 << out << true;
    // The reading made here carries no screen name, and a factor given by name is held against the
    // window all the same.
    QTest::newRow("2 for the screen by name") << reading({1280, 1024}, true, 96)
                                              << Variables{{"QT_SCREEN_SCALE_FACTORS", "DUMMY0=2"}} << 1.0 << out
                                              << true;
    // The first factor by position is the first screen's, the window's.
    QTest::newRow("1;3") << reading({1280, 1024}, true, 96) << Variables{{"QT_SCREEN_SCALE_FACTORS", "1;3"}} << 1.0
                         << QStringList{} << false;
    QTest::newRow("3;1") << reading({1280, 1024}, true, 96) << Variables{{"QT_SCREEN_SCALE_FACTORS", "3;1"}} << 1.0
                         << out << true;
    // 2 fits 2048 x 1536: the toolkit's to apply.
    QTest::newRow("2 on 2048x1536") << reading({2048, 1536}, false, 96)
                                    << Variables{{"QT_SCREEN_SCALE_FACTORS", "2"}} << 2.0 << QStringList{} << false;
    // 1,25 fits 1280 x 1024 (1260 x 869 framed), 1,5 does not (1512 px wide).
    QTest::newRow("1,25 by name on 1280x1024") << reading({1280, 1024}, false, 96)
                                               << Variables{{"QT_SCREEN_SCALE_FACTORS", "1;HDMI-1=1.25"}} << 1.25
                                               << QStringList{} << false;
    QTest::newRow("1,5 by name on 1280x1024") << reading({1280, 1024}, false, 96)
                                              << Variables{{"QT_SCREEN_SCALE_FACTORS", "HDMI-1=1.5"}} << 1.0 << out
                                              << true;
    // 2 times a factor of the user's 0,5 is 1.
    QTest::newRow("2 and QT_SCALE_FACTOR 0,5") << reading({1024, 768}, true, 96)
                                               << Variables{{"QT_SCREEN_SCALE_FACTORS", "2"}, {"QT_SCALE_FACTOR", "0.5"}}
                                               << 1.0 << QStringList{} << false;
    // Below 1 the toolkit would draw what the lab's own view draws.
    QTest::newRow("0,75") << reading({1280, 1024}, true, 96) << Variables{{"QT_SCREEN_SCALE_FACTORS", "0.75"}} << 1.0
                          << out << true;
    // Kept out, the desktop's own 200 % is fitted to 1024 x 768 as ever.
    QTest::newRow("2 at 192 dpi") << reading({1280, 1024}, true, 192) << Variables{{"QT_SCREEN_SCALE_FACTORS", "2"}}
                                  << 1.0 << out + unscaled << true;
    // Nothing the toolkit takes: the platform's factor as without it, fitted.
    QTest::newRow("set but empty on 800x600") << reading({800, 600}, false, 96)
                                              << Variables{{"QT_SCREEN_SCALE_FACTORS", ""}} << 0.75 << unscaled << false;
    // Neither entry holds a number: one has nothing after "=", the other is only a word. So no
    // factor was refused, and no note is due.
    QTest::newRow("no number") << reading({1024, 768}, true, 192) << Variables{{"QT_SCREEN_SCALE_FACTORS", "x=;y"}}
                               << 1.0 << unscaled << false;
}

void TestStartScale::screenFactors()
{
    QFETCH(display::ScreenReading, screen);
    QFETCH(Variables, environment);
    QFETCH(double, scale);
    QFETCH(QStringList, variables);
    QFETCH(bool, noted);
    const start::StartScale chosen = start::chooseStartScale(screen, environmentOf(environment));
    QCOMPARE(chosen.placement.scale.scale, scale);
    QCOMPARE(written(chosen.variables), variables);
    // Looks for this one note among all of them, so other notes do not disturb the test. The map's
    // at() throws for a missing name, so a new row that can give a note has to set the variable.
    const bool said = std::any_of(chosen.notes.begin(), chosen.notes.end(), [&](const start::Note &note) {
        return start::noteLine(note, true)
               == "ohmlab: QT_SCREEN_SCALE_FACTORS=" + environment.at("QT_SCREEN_SCALE_FACTORS")
                      + " ignored: the window would not fit the screen";
    });
    QCOMPARE(said, noted);
}

void TestStartScale::notesInTheUsersLanguage_data()
{
    QTest::addColumn<display::ScreenReading>("screen");
    QTest::addColumn<Variables>("environment");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("lines");
    const display::ScreenReading usual = reading({1024, 768}, true, 96);
    QTest::newRow("a factor, Russian") << usual << Variables{{"QT_SCALE_FACTOR", "0.2"}} << false
                                       << QStringList{"ohmlab: QT_SCALE_FACTOR=0.2 не учтено: непригодный масштаб"};
    QTest::newRow("a factor, English") << usual << Variables{{"QT_SCALE_FACTOR", "0.2"}} << true
                                       << QStringList{"ohmlab: QT_SCALE_FACTOR=0.2 ignored: not a usable scale"};
    // Two unusable variables share one line. QT_SCALE_FACTOR comes first although the map sorts
    // QT_FONT_DPI before it, so the order comes from the code that chooses.
    QTest::newRow("two, English") << usual << Variables{{"QT_SCALE_FACTOR", "nan"}, {"QT_FONT_DPI", "0"}} << true
                                  << QStringList{"ohmlab: QT_SCALE_FACTOR=nan, QT_FONT_DPI=0 ignored: not a usable scale"};
    // The dpi comes from the display and not from a variable, so the line says where it was found
    // and gives no value.
    QTest::newRow("Xft.dpi, Russian") << reading({1024, 768}, true, 10) << Variables{} << false
                                      << QStringList{"ohmlab: Xft.dpi экрана не учтён: непригодный масштаб"};
    QTest::newRow("Xft.dpi, English") << reading({1024, 768}, true, 10) << Variables{} << true
                                      << QStringList{"ohmlab: Xft.dpi of the display ignored: not a usable scale"};
    QTest::newRow("per screen, Russian")
        << usual << Variables{{"QT_SCREEN_SCALE_FACTORS", "2"}} << false
        << QStringList{"ohmlab: QT_SCREEN_SCALE_FACTORS=2 не учтено: окно не поместилось бы на экране"};
    QTest::newRow("nothing to say") << usual << Variables{} << false << QStringList{};
}

void TestStartScale::notesInTheUsersLanguage()
{
    QFETCH(display::ScreenReading, screen);
    QFETCH(Variables, environment);
    QFETCH(bool, english);
    QFETCH(QStringList, lines);
    const start::StartScale chosen = start::chooseStartScale(screen, environmentOf(environment));
    QStringList said;
    // The lines are UTF-8, which the Russian ones need. All of them are collected, so a note too
    // many fails the test just as a missing one does.
    for (const start::Note &note : chosen.notes)
        said << QString::fromUtf8(start::noteLine(note, english));
    QCOMPARE(said, lines);
}

void TestStartScale::keptDisplayAsLargeAsFits_data()
{
    QTest::addColumn<display::ScreenReading>("screen");
    QTest::addColumn<Variables>("environment");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QStringList>("variables");

    const QStringList none;
    // 1920 x 1080: 1,5 is 1488 x 986, framed 1504 x 1024; 1,75 would need 1150 rows.
    QTest::newRow("1920x1080") << reading({1920, 1080}, true, 96) << Variables{} << 1.5 << QSize(1488, 986)
                               << QStringList{"QT_SCALE_FACTOR=1.5", "QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough"};
    // At 125 % the platform gives 1,25: 1,2 of it makes 1,5.
    QTest::newRow("1920x1080 at 120 dpi") << reading({1920, 1080}, true, 120) << Variables{} << 1.5 << QSize(1488, 986)
                                          << QStringList{"QT_SCALE_FACTOR=1.2",
                                                         "QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough"};
    // 144 dpi already give 1,5, the largest step that fits, so the toolkit can be left alone.
    QTest::newRow("1920x1080 at 144 dpi") << reading({1920, 1080}, true, 144) << Variables{} << 1.5 << QSize(1488, 986)
                                          << none;
    // 1280 x 1024: 1,25 fits (1260 x 869 framed), 1,5 does not.
    QTest::newRow("1280x1024") << reading({1280, 1024}, true, 96) << Variables{} << 1.25 << QSize(1240, 821)
                               << QStringList{"QT_SCALE_FACTOR=1.25", "QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough"};
    // The next step, 1,25, would need a client 1240 px wide, so the scale stays 1.
    QTest::newRow("1024x768") << reading({1024, 768}, true, 96) << Variables{} << 1.0 << QSize(992, 657) << none;
    // 3840 x 2160: (2160 - 38) / 657 = 3,23: 3, 2976 x 1971.
    QTest::newRow("3840x2160") << reading({3840, 2160}, false, 96) << Variables{} << 3.0 << QSize(2976, 1971)
                               << QStringList{"QT_SCALE_FACTOR=3", "QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough"};
    // No more than four times, however large the screen.
    QTest::newRow("7680x4320") << reading({7680, 4320}, false, 96) << Variables{} << 4.0 << QSize(3968, 2628)
                               << QStringList{"QT_SCALE_FACTOR=4", "QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough"};
    // A panel of 100 rows leaves 980: 1,25 (869 framed), not 1,5.
    QTest::newRow("1920x1080 with a panel") << reading({1920, 1080}, true, 96, {0, 0, 0, 100}) << Variables{} << 1.25
                                            << QSize(1240, 821)
                                            << QStringList{"QT_SCALE_FACTOR=1.25",
                                                           "QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough"};
}

// With the display kept as it is, the window takes the largest quarter step
// that fits the screen as it is, and is never made smaller for it.
void TestStartScale::keptDisplayAsLargeAsFits()
{
    QFETCH(display::ScreenReading, screen);
    QFETCH(Variables, environment);
    QFETCH(double, scale);
    QFETCH(QSize, client);
    QFETCH(QStringList, variables);
    // The false is what keeps the display. Many rows have the lab's mode to offer, and still the
    // present size counts: 1920 x 1080 at 120 dpi gives 1,5 here and 1 in choice().
    const start::StartScale chosen = start::chooseStartScale(screen, environmentOf(environment), false);
    QCOMPARE(chosen.placement.scale.scale, scale);
    QCOMPARE(chosen.placement.scale.client, client);
    QCOMPARE(written(chosen.variables), variables);
}

void TestStartScale::insetsHandedToTheWindow()
{
    const start::StartScale chosen =
        start::chooseStartScale(reading({1280, 1024}, true, 96, {0, 32, 0, 0}), environmentOf({}));
    // QMargins takes left, top, right, bottom: a panel of 32 rows at the top, passed on unchanged
    // for placing the window.
    QCOMPARE(chosen.placement.insets, QMargins(0, 32, 0, 0));
}

void TestStartScale::variablesPutBack()
{
    // One variable starts out set and the other unset, so putting back is tested both ways: an old
    // value returns, and a variable that was not there goes away again.
    qputenv("QT_SCALE_FACTOR", "1.5");
    qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
    {
        // The constructor writes to the real environment at once. A nullopt means that the
        // variable is to be unset.
        start::ScaleVariables variables({{"QT_ENABLE_HIGHDPI_SCALING", QByteArray("0")}, {"QT_SCALE_FACTOR", std::nullopt}});
        QCOMPARE(qgetenv("QT_ENABLE_HIGHDPI_SCALING"), QByteArray("0"));
        QVERIFY(!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
        variables.restore();
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("1.5"));
        QVERIFY(!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"));
        // A new value after restore() shows whether the destructor restores a second time: it
        // would bring back 1.5.
        qputenv("QT_SCALE_FACTOR", "3");
    } // restored once only: the end leaves what came after alone
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("3"));
    // The test's own value is removed, so that it does not stay in the process after the test.
    qunsetenv("QT_SCALE_FACTOR");
}

void TestStartScale::toolkitFactor_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("platform");
    QTest::addColumn<double>("factor");
    QTest::newRow("125 % desktop shown at 1") << 1.0 << 1.25 << 0.8;
    // 2/3 has no exact decimal form, so the row gives it as a division.
    QTest::newRow("150 % desktop shown at 1") << 1.0 << 1.5 << 2.0 / 3;
    QTest::newRow("100 % desktop shown at 0.75") << 0.75 << 1.0 << 0.75;
    QTest::newRow("200 % desktop kept") << 2.0 << 2.0 << 1.0;
}

void TestStartScale::toolkitFactor()
{
    QFETCH(double, scale);
    QFETCH(double, platform);
    QFETCH(double, factor);
    QCOMPARE(start::toolkitFactorFor(scale, platform), factor);
    // The toolkit multiplies the two; the product is the scale asked for.
    QCOMPARE(platform * start::toolkitFactorFor(scale, platform), scale);
}

// The font reading may go on beside the toolkit's start only where nothing
// writes the environment meanwhile.
void TestStartScale::environmentWhileToolkitStarts_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<Variables>("environment");
    QTest::addColumn<bool>("stays");
    const QSize lab(1024, 768);
    QTest::newRow("bare X session at the lab's mode") << lab << Variables{} << true;
    // Desktops are told by variables with something in them, so an empty value counts as unset.
    QTest::newRow("empty values name nothing")
        << lab << Variables{{"XDG_CURRENT_DESKTOP", ""}, {"DESKTOP_STARTUP_ID", ""}} << true;
    QTest::newRow("unrelated variables") << lab << Variables{{"HOME", "/home/pupil"}, {"LANG", "ru_RU.UTF-8"}}
                                         << true;
    // 800 x 600 without the lab's mode: drawn at 0,75, with variables of ours.
    QTest::newRow("scale variables to set") << QSize(800, 600) << Variables{} << false;
    // From here on each row sets a single variable, so every one of them has to be enough by
    // itself for a refusal.
    QTest::newRow("started from a menu") << lab << Variables{{"DESKTOP_STARTUP_ID", "menu-1_TIME42"}} << false;
    QTest::newRow("GNOME") << lab << Variables{{"XDG_CURRENT_DESKTOP", "GNOME"}} << false;
    QTest::newRow("a theme named") << lab << Variables{{"QT_QPA_PLATFORMTHEME", "gtk3"}} << false;
    QTest::newRow("old KDE session") << lab << Variables{{"KDE_FULL_SESSION", "true"}} << false;
    QTest::newRow("old GNOME session") << lab << Variables{{"GNOME_DESKTOP_SESSION_ID", "this-is-deprecated"}}
                                       << false;
    QTest::newRow("session name only") << lab << Variables{{"DESKTOP_SESSION", "xfce"}} << false;
    QTest::newRow("snap") << lab << Variables{{"SNAP", "/snap/ohmlab/1"}} << false;
    QTest::newRow("flatpak") << lab << Variables{{"FLATPAK_ID", "org.example.Ohmlab"}} << false;
}

void TestStartScale::environmentWhileToolkitStarts()
{
    QFETCH(QSize, screen);
    QFETCH(Variables, environment);
    QFETCH(bool, stays);
    const start::Environment env = environmentOf(environment);
    // Only 1024 x 768 is given the lab's mode, and at 96 dpi it needs no scale variables. In those
    // rows the answer therefore rests on the environment alone.
    const start::StartScale scale =
        start::chooseStartScale(reading(screen, screen == QSize(1024, 768), 96), env);
    QCOMPARE(start::environmentStaysWhileToolkitStarts(scale, env), stays);
}

// The toolkit reads its scale variables while its application object is being built, so all of
// this has to work before there is one.
QTEST_APPLESS_MAIN(TestStartScale)
#include "test_start_scale.moc"
