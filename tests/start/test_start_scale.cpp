// The scale start-up chooses from what the screen says, and the toolkit's
// variables it sets for it. Expected values are worked out by hand from the
// layout's 992 x 657 client and its frame of 16 x 38 at 96 dpi (rounded up
// at the desktop's ratio).

#include "start/start_scale.h"

#include <QTest>

#include <map>
#include <string>

// Needed before a ScreenReading can be a column of the test tables below.
Q_DECLARE_METATYPE(display::ScreenReading)
Q_DECLARE_METATYPE(QMargins)

namespace {

using Variables = std::map<std::string, QByteArray>;

// Stands in for the process environment. The lambda holds its own copy of the map, so a temporary
// such as the one in environmentOf({}) may be gone by the time of the lookup.
start::Environment environmentOf(const Variables &variables)
{
    return [variables](const char *name) -> std::optional<QByteArray> {
        const auto found = variables.find(name);
        if (found == variables.end())
            return std::nullopt;
        // A variable set to an empty value comes back as an engaged optional, distinct from
        // nullopt for one not set; the "set but empty" row depends on it.
        return found->second;
    };
}

// "NAME=value" for a variable set, "NAME unset" for one taken away.
QStringList written(const std::vector<start::Variable> &variables)
{
    // The order of the variables is kept, so a comparison with an expected list checks their order
    // as well.
    QStringList out;
    for (const start::Variable &v : variables)
        out << (v.value ? QStringLiteral("%1=%2").arg(QLatin1String(v.name), QString::fromLatin1(*v.value))
                        : QStringLiteral("%1 unset").arg(QLatin1String(v.name)));
    return out;
}

// Takes dpi before insets so that insets can be left out; the braces below put them back in the
// struct's order.
display::ScreenReading reading(QSize now, bool labMode, int dpi, QMargins insets = {})
{
    return {now, labMode, insets, dpi, nullptr};
}

} // namespace

// Most slots hand made-up readings and environments to chooseStartScale and check what comes back.
// variablesPutBack instead changes the process's own variables through ScaleVariables, and
// toolkitFactor checks the division behind the factor given to the toolkit.
class TestStartScale : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void leftToTheToolkit_data();
    void leftToTheToolkit();
    void aFactorAboveOne();
    void insetsHandedToTheWindow();
    void variablesPutBack();
    void toolkitFactor_data();
    void toolkitFactor();
};

void TestStartScale::choice_data()
{
    QTest::addColumn<display::ScreenReading>("screen");
    QTest::addColumn<Variables>("environment");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QStringList>("variables");

    // With labMode true the room is 1024 x 768, whatever size the reading holds. The framed layout
    // takes 1008 x 695, so it fits at 1, and 96 dpi already gives 1: there is nothing to set.
    QTest::newRow("96 dpi, switched to 1024x768")
        << reading({1280, 1024}, true, 96) << Variables{} << 1.0 << QStringList{};
    QTest::newRow("no Xft.dpi at all") << reading({1280, 1024}, true, 0) << Variables{} << 1.0 << QStringList{};
    // 200 % does not fit 1024 x 768: the layout's own size does (1024 x 733 framed).
    QTest::newRow("200 %, switched to 1024x768")
        << reading({2560, 1600}, true, 192) << Variables{} << 1.0
        << QStringList{"QT_ENABLE_HIGHDPI_SCALING=0", "QT_SCALE_FACTOR unset"};
    // At 1.25 the client alone would be 1240 wide, too much for 1024. At 1 the frame is 20 x 48
    // (47.5 rounded up), making 1012 x 705, which fits.
    QTest::newRow("125 %, switched to 1024x768")
        << reading({1920, 1080}, true, 120) << Variables{} << 1.0
        << QStringList{"QT_ENABLE_HIGHDPI_SCALING=0", "QT_SCALE_FACTOR unset"};
    // 1984 x 1314 with a frame of 32 x 76 is 2016 x 1390, which fits, and the desktop's own factor
    // is already 2, so the variables stay alone.
    QTest::newRow("200 % on a 2048x1536 screen without 1024x768, kept")
        << reading({2048, 1536}, false, 192) << Variables{} << 2.0 << QStringList{};
    // Width decides: (800 - 16) / 992 is about 0.79, and the twentieth below it is 0.75.
    QTest::newRow("800x600 only: drawn at 0,75")
        << reading({800, 600}, false, 96) << Variables{} << 0.75
        << QStringList{"QT_ENABLE_HIGHDPI_SCALING=0", "QT_SCALE_FACTOR unset"};
    QTest::newRow("toolkit scaling off: 192 dpi counts as 96")
        << reading({1280, 1024}, true, 192) << Variables{{"QT_ENABLE_HIGHDPI_SCALING", "0"}} << 1.0
        << QStringList{};
    // 144 dpi is a factor of 1.5, too wide for 1024, so the scale drops to 1 and the toolkit must
    // be held back. Had 96 won, the scale would be the same but the list empty; the list is what
    // tells them apart.
    QTest::newRow("QT_FONT_DPI 144 over Xft.dpi 96")
        << reading({1920, 1080}, true, 96) << Variables{{"QT_FONT_DPI", "144"}} << 1.0
        << QStringList{"QT_ENABLE_HIGHDPI_SCALING=0", "QT_SCALE_FACTOR unset"};
}

void TestStartScale::choice()
{
    QFETCH(display::ScreenReading, screen);
    QFETCH(Variables, environment);
    QFETCH(double, scale);
    QFETCH(QStringList, variables);
    const start::StartScale chosen = start::chooseStartScale(screen, environmentOf(environment));
    QCOMPARE(chosen.placement.scale.scale, scale);
    QCOMPARE(written(chosen.variables), variables);
}

// Cases where no choice is made: no reading, or a variable by which the user already steers the
// toolkit's scaling. Being set is enough, even with an empty value.
void TestStartScale::leftToTheToolkit_data()
{
    QTest::addColumn<bool>("read");
    QTest::addColumn<Variables>("environment");
    QTest::newRow("screen not read") << false << Variables{};
    QTest::newRow("per-screen factors") << true << Variables{{"QT_SCREEN_SCALE_FACTORS", "2"}};
    QTest::newRow("set but empty") << true << Variables{{"QT_SCREEN_SCALE_FACTORS", ""}};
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
    // Had the choice been made, each of these checks would fail: two variables, scale 0.75,
    // smaller sizes and a top inset of 24.
    QCOMPARE(written(chosen.variables), QStringList{});
    QCOMPARE(chosen.placement.scale.scale, 1.0);
    QCOMPARE(chosen.placement.scale.client, QSize(992, 657));
    QCOMPARE(chosen.placement.scale.outer, QSize(1008, 695));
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
    // Checked before the indexing below; a failed QCOMPARE leaves the slot, so a short list is
    // never read past its end.
    QCOMPARE(chosen.variables.size(), std::size_t(2));
    QCOMPARE(QLatin1String(chosen.variables[0].name), QLatin1String("QT_SCALE_FACTOR"));
    // The platform gives 2 by itself: 0,775 of it makes 1,55.
    QVERIFY(qFuzzyCompare(chosen.variables[0].value.value().toDouble(), 0.775));
    // PassThrough makes Qt use a fractional platform factor unrounded, so the product stays the
    // one worked out.
    QCOMPARE(written({chosen.variables[1]}), QStringList{"QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough"});
}

void TestStartScale::insetsHandedToTheWindow()
{
    const start::StartScale chosen =
        start::chooseStartScale(reading({1280, 1024}, true, 96, {0, 32, 0, 0}), environmentOf({}));
    // QMargins runs left, top, right, bottom, so this is a panel of 32 along the top. The 736 left
    // below it still hold the 695 of the framed window.
    QCOMPARE(chosen.placement.insets, QMargins(0, 32, 0, 0));
}

void TestStartScale::variablesPutBack()
{
    // One variable starts set and the other unset, and the list below reverses both, so restoring
    // has to bring back a value and also take a variable away.
    qputenv("QT_SCALE_FACTOR", "1.5");
    qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
    {
        start::ScaleVariables variables({{"QT_ENABLE_HIGHDPI_SCALING", QByteArray("0")}, {"QT_SCALE_FACTOR", std::nullopt}});
        QCOMPARE(qgetenv("QT_ENABLE_HIGHDPI_SCALING"), QByteArray("0"));
        QVERIFY(!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
        variables.restore();
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("1.5"));
        QVERIFY(!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"));
        // A value unlike both earlier ones: if the destructor restored a second time, 1.5 would
        // show up after the brace.
        qputenv("QT_SCALE_FACTOR", "3");
    } // restored once only: the end leaves what came after alone
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("3"));
    // The environment belongs to the whole process, so the variable is removed before other slots
    // run.
    qunsetenv("QT_SCALE_FACTOR");
}

void TestStartScale::toolkitFactor_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("platform");
    QTest::addColumn<double>("factor");
    QTest::newRow("125 % desktop shown at 1") << 1.0 << 1.25 << 0.8;
    // Written as a division because two thirds has no exact decimal form; 1 / 1.5 gives the same.
    QTest::newRow("150 % desktop shown at 1") << 1.0 << 1.5 << 2.0 / 3;
    QTest::newRow("100 % desktop shown at 0.75") << 0.75 << 1.0 << 0.75;
    QTest::newRow("200 % desktop kept") << 2.0 << 2.0 << 1.0;
}

// The factor is the wanted scale divided by the platform's: 1 / 1.25 = 0.8. QCOMPARE on doubles
// allows for rounding error.
void TestStartScale::toolkitFactor()
{
    QFETCH(double, scale);
    QFETCH(double, platform);
    QFETCH(double, factor);
    QCOMPARE(start::toolkitFactorFor(scale, platform), factor);
    // The toolkit multiplies the two; the product is the scale asked for.
    QCOMPARE(platform * start::toolkitFactorFor(scale, platform), scale);
}

// No application object is created, so no display is needed and changing QT_SCALE_FACTOR during
// the run rescales nothing.
QTEST_APPLESS_MAIN(TestStartScale)
#include "test_start_scale.moc"
