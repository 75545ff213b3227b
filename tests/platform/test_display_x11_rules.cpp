// The choices the XRandR backend makes before it talks to the server.

#include "platform/xrandr/display_mode_x11.h"

#include <QTest>

#include <vector>

using display::x11::CrtcArea;
using display::x11::Extent;
using display::x11::ModeChoice;

// Hands plain values and made-up screen states to the display::x11 rules and compares what they
// decide, without opening a display. Each test slot with a _data partner runs once for every row
// that partner adds. The small rules on rates, mode lists, areas and sizes get bare arguments,
// while those that plan or report a switch get a whole ScreenState. Such states start as a fresh
// copy from screen(), which a case then alters, so no row disturbs another. The expected mode ids
// come from the list in screen(), so changing that list changes what these rows prove.
Q_DECLARE_METATYPE(std::vector<ModeChoice>)
Q_DECLARE_METATYPE(std::vector<CrtcArea>)
Q_DECLARE_METATYPE(std::optional<std::size_t>)

using display::x11::ScreenState;
using display::x11::SwitchPlan;
// Table columns hold their values by metatype, so a type used in addColumn and QFETCH is declared
// here. The declarations stay at global scope, outside the namespaces below.
Q_DECLARE_METATYPE(ScreenState)
Q_DECLARE_METATYPE(std::optional<SwitchPlan>)
Q_DECLARE_METATYPE(std::optional<display::Mode>)

namespace {
// 1280x1024 at 60.02 Hz shown (mode 11), RandR 1.6, one output.
ScreenState screen()
{
    ScreenState state;
    state.randrMajor = 1;
    state.randrMinor = 6;
    // The root is exactly the area of the one lit output. A case that moves, turns or resizes that
    // output sets the root again to match.
    state.root = {1280, 1024};
    state.minScreen = {64, 64};
    state.maxScreen = {32767, 32767};
    ScreenState::Output out;
    out.output = 1;
    out.crtc = 2;
    out.area = {0, 0, 1280, 1024};
    // Mode id and rate repeat the first entry of the list below, so the state agrees with itself.
    out.mode = 11;
    out.refresh = 60.02;
    out.crtcOutputs = {1};
    // The order matters. 1024x768 is listed at 75.029 Hz before 60 Hz, so taking the first mode of
    // the right size would give 12 where the nearest rate gives 13. The first entry is also the
    // one standInSize() falls back on.
    out.modes = {{11, 1280, 1024, 60.02}, {12, 1024, 768, 75.029}, {13, 1024, 768, 60.0}, {14, 800, 600, 60.32}};
    state.switched = out;
    return state;
}
} // namespace

namespace display {
// QCOMPARE finds this by argument-dependent lookup, so it has to live in the namespace of Mode.
// The string is allocated by QTest::toString, and QTest frees it after printing a failure.
char *toString(const Mode &mode)
{
    return QTest::toString(QStringLiteral("%1x%2 %3 mHz id %4")
                               .arg(mode.size.width)
                               .arg(mode.size.height)
                               .arg(mode.refreshMilliHz)
                               .arg(mode.id));
}
} // namespace display

class TestDisplayX11Rules : public QObject {
    Q_OBJECT

private slots:
    void refreshRate_data()
    {
        QTest::addColumn<qulonglong>("dotClock");
        QTest::addColumn<unsigned>("hTotal");
        QTest::addColumn<unsigned>("vTotal");
        QTest::addColumn<bool>("interlace");
        QTest::addColumn<bool>("doubleScan");
        QTest::addColumn<double>("hz");
        // The rate is the dot clock over the pixels of a whole frame, blanking included: 108000000
        // / (1688 x 1066) = 60.0197.
        QTest::newRow("1280x1024 VESA") << 108000000ULL << 1688u << 1066u << false << false << 60.020;
        QTest::newRow("1024x768 at 75") << 78750000ULL << 1312u << 800u << false << false << 75.029;
        // 44900000 / (1264 x 817) is 43.48 frames a second, and two fields a frame double it to
        // 86.96.
        QTest::newRow("interlaced: two fields a frame")
            << 44900000ULL << 1264u << 817u << true << false << 86.96;
        // 12587500 / (400 x 262) is 120.11, and drawing each line twice halves it to 60.05.
        QTest::newRow("double scan: each line twice")
            << 12587500ULL << 400u << 262u << false << true << 60.05;
        // A zero clock or total must give a rate of 0, not a division by zero.
        QTest::newRow("no clock") << 0ULL << 1688u << 1066u << false << false << 0.0;
        QTest::newRow("no lines") << 108000000ULL << 1688u << 0u << false << false << 0.0;
    }

    void refreshRate()
    {
        QFETCH(qulonglong, dotClock);
        QFETCH(unsigned, hTotal);
        QFETCH(unsigned, vTotal);
        QFETCH(bool, interlace);
        QFETCH(bool, doubleScan);
        QFETCH(double, hz);
        const double got = display::x11::refreshRate(dotClock, hTotal, vTotal, interlace, doubleScan);
        // The expected rates are rounded to two or three decimals, so they are compared within
        // 0.01 Hz and not exactly.
        QVERIFY2(std::abs(got - hz) < 0.01, qPrintable(QString::number(got)));
    }

    void pickMode_data()
    {
        QTest::addColumn<std::vector<ModeChoice>>("modes");
        QTest::addColumn<unsigned>("width");
        QTest::addColumn<unsigned>("height");
        QTest::addColumn<double>("current");
        QTest::addColumn<std::optional<std::size_t>>("expected");

        // The expected values further down are positions in this list, counted from 0, and not the
        // mode ids in its first column.
        const std::vector<ModeChoice> dummy{
            {0x5e, 1280, 1024, 60.02}, {0x60, 1152, 864, 75.0}, {0x63, 1024, 768, 75.03},
            {0x64, 1024, 768, 60.0},   {0x70, 800, 600, 72.19},  {0x71, 800, 600, 60.32}};
        QTest::newRow("the only mode of that size") << dummy << 1280u << 1024u << 60.0
                                                    << std::optional<std::size_t>(0);
        // Position 2 is 75.03 Hz, 15.01 away from the current 60.02. Position 3 is 60.0 Hz, only
        // 0.02 away, and wins though it comes later.
        QTest::newRow("keeps 60 Hz though 75 comes first")
            << dummy << 1024u << 768u << 60.02 << std::optional<std::size_t>(3);
        QTest::newRow("keeps 75 Hz") << dummy << 1024u << 768u << 75.0 << std::optional<std::size_t>(2);
        // 72.19 is 2.19 from 70 and 60.32 is 9.68 from it, so the higher rate is taken.
        QTest::newRow("nearest rate when none is equal")
            << dummy << 800u << 600u << 70.0 << std::optional<std::size_t>(4);
        QTest::newRow("no size like it") << dummy << 1111u << 777u << 60.0
                                         << std::optional<std::size_t>();
        QTest::newRow("width alone is not enough")
            << dummy << 1024u << 600u << 60.0 << std::optional<std::size_t>();
        QTest::newRow("width and height are not swapped")
            << dummy << 768u << 1024u << 60.0 << std::optional<std::size_t>();
        // 70 and 50 are both 10 Hz from 60. Only a strictly nearer rate may replace the one found
        // so far, or the later mode would win.
        QTest::newRow("a tie goes to the earlier")
            << std::vector<ModeChoice>{{1, 1024, 768, 70.0}, {2, 1024, 768, 50.0}} << 1024u << 768u
            << 60.0 << std::optional<std::size_t>(0);
        QTest::newRow("an output with no modes")
            << std::vector<ModeChoice>{} << 1024u << 768u << 60.0 << std::optional<std::size_t>();
    }

    void pickMode()
    {
        QFETCH(std::vector<ModeChoice>, modes);
        QFETCH(unsigned, width);
        QFETCH(unsigned, height);
        QFETCH(double, current);
        QFETCH(std::optional<std::size_t>, expected);
        QCOMPARE(display::x11::pickMode(modes, width, height, current), expected);
    }

    void screenExtent_data()
    {
        QTest::addColumn<std::vector<CrtcArea>>("areas");
        QTest::addColumn<unsigned>("width");
        QTest::addColumn<unsigned>("height");
        QTest::newRow("one monitor") << std::vector<CrtcArea>{{0, 0, 1024, 768}} << 1024u << 768u;
        // The extent reaches to the furthest right and bottom edges: 1024 + 1920 = 2944 wide, and
        // the taller of 768 and 1080 high.
        QTest::newRow("two side by side")
            << std::vector<CrtcArea>{{0, 0, 1024, 768}, {1024, 0, 1920, 1080}} << 2944u << 1080u;
        QTest::newRow("one below the other")
            << std::vector<CrtcArea>{{0, 1024, 1024, 768}, {0, 0, 1280, 1024}} << 1280u << 1792u;
        // The empty strip before the monitor counts, since the extent is measured from the origin:
        // 100 + 1024 = 1124 and 50 + 768 = 818.
        QTest::newRow("placed away from the corner")
            << std::vector<CrtcArea>{{100, 50, 1024, 768}} << 1124u << 818u;
        // The part left of the origin adds nothing: -200 + 1024 = 824, still further right than
        // 640. Adding a negative x to an unsigned width is the trap here.
        QTest::newRow("partly left of the origin")
            << std::vector<CrtcArea>{{-200, 0, 1024, 768}, {0, 0, 640, 480}} << 824u << 768u;
        QTest::newRow("no active monitor") << std::vector<CrtcArea>{} << 0u << 0u;
    }

    void screenExtent()
    {
        QFETCH(std::vector<CrtcArea>, areas);
        QFETCH(unsigned, width);
        QFETCH(unsigned, height);
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(display::x11::screenExtent(areas), (Extent{width, height}));
    }

    void millimetres_data()
    {
        QTest::addColumn<unsigned>("pixels");
        QTest::addColumn<unsigned>("referencePixels");
        QTest::addColumn<int>("referenceMm");
        QTest::addColumn<int>("mm");
        // Scaled from the reference: 1024 x 338 / 1280 = 270.4, rounded to 270.
        QTest::newRow("same density, smaller screen") << 1024u << 1280u << 338 << 270;
        QTest::newRow("same size") << 1280u << 1280u << 338 << 338;
        // With no millimetres to scale from, 1024 x 25.4 / 96 = 270.93. The expected 271 shows
        // that the result is rounded and not cut off.
        QTest::newRow("no physical size: 96 dpi") << 1024u << 1280u << 0 << 271;
        // Zero reference pixels would be a divisor of 0, so the 300 mm are ignored: 768 x 25.4 /
        // 96 = 203.2.
        QTest::newRow("no reference: 96 dpi") << 768u << 0u << 300 << 203;
    }

    void millimetres()
    {
        QFETCH(unsigned, pixels);
        QFETCH(unsigned, referencePixels);
        QFETCH(int, referenceMm);
        QFETCH(int, mm);
        QCOMPARE(display::x11::millimetres(pixels, referencePixels, referenceMm), mm);
    }

    void xwaylandOutputName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("xwayland");
        QTest::newRow("the first") << "XWAYLAND0" << true;
        QTest::newRow("a later one") << "XWAYLAND12" << true;
        QTest::newRow("the dummy driver's") << "DUMMY0" << false;
        QTest::newRow("a real monitor") << "HDMI-1" << false;
        QTest::newRow("a laptop panel") << "eDP-1" << false;
        QTest::newRow("lower case is another name") << "xwayland0" << false;
        QTest::newRow("empty") << "" << false;
    }

    void xwaylandOutputName()
    {
        QFETCH(QString, name);
        QFETCH(bool, xwayland);
        QCOMPARE(display::x11::isXwaylandOutputName(name.toStdString()), xwayland);
    }

    // The switch planned from a state read beforehand. The screen: 1280x1024
    // at 60.02 Hz on the switched output, which offers 1024x768 at 75.03 and
    // 60.00 Hz and 800x600; the server makes screens from 64x64 to 32767x32767.
    void planSwitch_data()
    {
        QTest::addColumn<ScreenState>("state");
        QTest::addColumn<unsigned>("width");
        QTest::addColumn<unsigned>("height");
        QTest::addColumn<std::optional<display::Mode>>("wanted");
        QTest::addColumn<std::optional<SwitchPlan>>("plan");
        const ScreenState base = screen();
        const std::optional<display::Mode> none;
        // With no saved mode, the rate shown, 60.02 Hz, decides between 12 and 13.
        QTest::newRow("1024x768 at the rate nearest to the one shown")
            << base << 1024u << 768u << none << std::optional(SwitchPlan{13, {1024, 768}});
        QTest::newRow("the saved mode itself where it is still offered")
            << base << 1024u << 768u << std::optional(display::Mode{{1024, 768}, 75029, 12})
            << std::optional(SwitchPlan{12, {1024, 768}});
        // No mode has id 99, so the saved 74 Hz decides and 75.029 is nearest. Going by the 60.02
        // Hz shown would wrongly give 13.
        QTest::newRow("the saved mode gone: its nearest rate")
            << base << 1024u << 768u << std::optional(display::Mode{{1024, 768}, 74000, 99})
            << std::optional(SwitchPlan{12, {1024, 768}});
        QTest::newRow("a size not offered") << base << 1111u << 777u << none << std::optional<SwitchPlan>();
        ScreenState shown = base;
        shown.switched->mode = 13;
        shown.switched->area = {0, 0, 1024, 768};
        shown.root = {1024, 768};
        // Mode 13 is picked again and is on already, so there is nothing to plan.
        QTest::newRow("the mode shown already") << shown << 1024u << 768u << none << std::optional<SwitchPlan>();
        QTest::newRow("back from it") << shown << 1280u << 1024u << none
                                      << std::optional(SwitchPlan{11, {1280, 1024}});
        ScreenState xwayland = base;
        xwayland.xwayland = true;
        QTest::newRow("Xwayland") << xwayland << 1024u << 768u << none << std::optional<SwitchPlan>();
        ScreenState old = base;
        // The major version stays 1, so the minor alone has to rule the switch out.
        old.randrMinor = 1;
        QTest::newRow("RandR 1.1") << old << 1024u << 768u << none << std::optional<SwitchPlan>();
        ScreenState dark = base;
        dark.switched.reset();
        QTest::newRow("no output shows") << dark << 1024u << 768u << none << std::optional<SwitchPlan>();
        ScreenState turned = base;
        // The area and root are as seen after turning, with width and height exchanged, while the
        // listed modes stay unturned. A wanted size is therefore exchanged before it is looked up,
        // and the planned screen keeps the wanted orientation.
        turned.switched->rotation = 2; // RR_Rotate_90
        turned.switched->area = {0, 0, 1024, 1280};
        turned.root = {1024, 1280};
        QTest::newRow("turned sideways: the mode is 1024x768 for a 768x1024 screen")
            << turned << 768u << 1024u << none << std::optional(SwitchPlan{13, {768, 1024}});
        QTest::newRow("turned sideways: no 1024x768 mode for a 1024x768 screen")
            << turned << 1024u << 768u << none << std::optional<SwitchPlan>();
        ScreenState two = base;
        // The others hold only the areas that stay as they are. The second monitor still ends at
        // 1280 + 1920 = 3200, so the screen does not shrink with the first.
        two.others = {{1280, 0, 1920, 1080}};
        two.root = {3200, 1080};
        QTest::newRow("a second monitor to the right keeps its place")
            << two << 1024u << 768u << none << std::optional(SwitchPlan{13, {3200, 1080}});
        ScreenState left = base;
        // Here the switched output is the rightmost, so the screen does shrink: 1920 + 1024 =
        // 2944.
        left.switched->area = {1920, 0, 1280, 1024};
        left.others = {{0, 0, 1920, 1080}};
        left.root = {3200, 1080};
        QTest::newRow("switched to the right of another")
            << left << 1024u << 768u << none << std::optional(SwitchPlan{13, {2944, 1080}});
        ScreenState small = base;
        // The width alone breaks the limit: 1024 is over 1000, while 768 would fit.
        small.maxScreen = {1000, 1000};
        QTest::newRow("a screen larger than the server makes")
            << small << 1024u << 768u << none << std::optional<SwitchPlan>();
        ScreenState large = base;
        large.minScreen = {1100, 800};
        QTest::newRow("a screen smaller than the server makes")
            << large << 1024u << 768u << none << std::optional<SwitchPlan>();
    }

    void planSwitch()
    {
        QFETCH(ScreenState, state);
        QFETCH(unsigned, width);
        QFETCH(unsigned, height);
        QFETCH(std::optional<display::Mode>, wanted);
        QFETCH(std::optional<SwitchPlan>, plan);
        // A null pointer stands for no saved mode. Otherwise it points into the local optional,
        // which outlives the call.
        const std::optional<SwitchPlan> got = display::x11::planSwitch(state, width, height, wanted ? &*wanted : nullptr);
        // This comes first because a failed QCOMPARE leaves the function, so got is not
        // dereferenced below when it is empty.
        QCOMPARE(got.has_value(), plan.has_value());
        if (plan) {
            QCOMPARE(got->mode, plan->mode);
            QCOMPARE(got->newScreen.width, plan->newScreen.width);
            QCOMPARE(got->newScreen.height, plan->newScreen.height);
        }
    }

    // What the backend reports from a state, before and after its switch.
    void standInSize_data()
    {
        QTest::addColumn<ScreenState>("state");
        QTest::addColumn<int>("wantedWidth");
        QTest::addColumn<int>("wantedHeight");
        QTest::addColumn<int>("width"); // 0: none stands in
        QTest::addColumn<int>("height");
        const ScreenState plain = screen();
        QTest::newRow("still there") << plain << 1280 << 1024 << 0 << 0;
        // The size alone decides here. The test asks with 60 Hz and id 99, neither of which has to
        // match.
        QTest::newRow("still there, at another rate") << plain << 1024 << 768 << 0 << 0;
        // 1200x900 made and taken away again: the first mode listed instead.
        QTest::newRow("gone: the preferred") << plain << 1200 << 900 << 1280 << 1024;
        ScreenState listed = screen();
        listed.switched->modes = {{14, 800, 600, 60.32}, {11, 1280, 1024, 60.02}};
        QTest::newRow("gone: the first listed, whatever its size") << listed << 1200 << 900 << 800 << 600;
        ScreenState turned = screen();
        turned.switched->rotation = 2; // RR_Rotate_90
        turned.switched->area = {0, 0, 1024, 1280};
        QTest::newRow("turned, there") << turned << 1024 << 1280 << 0 << 0;
        // The first listed mode is 1280x1024, reported as 1024x1280 because sizes are compared and
        // returned as seen on the turned screen.
        QTest::newRow("turned, gone: the preferred turned") << turned << 900 << 1200 << 1024 << 1280;
        ScreenState none = screen();
        none.switched->modes.clear();
        QTest::newRow("no modes at all") << none << 1200 << 900 << 0 << 0;
        ScreenState dark = screen();
        dark.switched.reset();
        QTest::newRow("no output shows") << dark << 1200 << 900 << 0 << 0;
    }

    void standInSize()
    {
        QFETCH(ScreenState, state);
        QFETCH(int, wantedWidth);
        QFETCH(int, wantedHeight);
        QFETCH(int, width);
        QFETCH(int, height);
        const display::Mode wanted{{quint16(wantedWidth), quint16(wantedHeight)}, 60000, 99};
        const std::optional<display::ScreenSize> got = display::x11::standInSize(state, wanted);
        // A width of 0 in the table means that no size may be returned at all, not a size of 0.
        if (width == 0) {
            QVERIFY(!got);
        } else {
            QVERIFY(got);
            QCOMPARE(int(got->width), width);
            QCOMPARE(int(got->height), height);
        }
    }

    void shownModeBeforeAndAfterTheSwitch()
    {
        const ScreenState before = screen();
        QCOMPARE(display::x11::shownMode(before), (display::Mode{{1280, 1024}, 60020, 11}));
        // The plan carries only a mode id and a screen size, so the new rate has to come from the
        // mode list: id 12 gives 75.029 Hz, reported as 75029 mHz.
        const ScreenState after = display::x11::afterSwitch(before, SwitchPlan{12, {1024, 768}}, 1024, 768);
        QCOMPARE(display::x11::shownMode(after), (display::Mode{{1024, 768}, 75029, 12}));
        QCOMPARE(after.root, (Extent{1024, 768}));
        // Nothing shows: the whole screen, with no rate and no mode.
        ScreenState dark = before;
        dark.switched.reset();
        QCOMPARE(display::x11::shownMode(dark), (display::Mode{{1280, 1024}, 0, 0}));
    }

    void switchedOutputFromState()
    {
        const ScreenState state = screen();
        const auto out = display::x11::switchedOutput(state, 1024, 768);
        QVERIFY(out);
        QVERIFY(out->offersSize);
        // The area is the one shown now, not the 1024 asked about.
        QCOMPARE(out->area.width, 1280u);
        // An unknown size still yields the output, with only offersSize false. Xwayland, below,
        // yields no output at all.
        QVERIFY(!display::x11::switchedOutput(state, 1111, 777)->offersSize);
        ScreenState xwayland = state;
        xwayland.xwayland = true;
        QVERIFY(!display::x11::switchedOutput(xwayland, 1024, 768));
        QVERIFY(display::x11::canSwitch(state));
        QVERIFY(!display::x11::canSwitch(xwayland));
        // A default state, with nothing read into it, must not count as able to switch.
        ScreenState none;
        QVERIFY(!display::x11::canSwitch(none));
    }
};

// No application object is created, as these rules need no event loop.
QTEST_APPLESS_MAIN(TestDisplayX11Rules)

#include "test_display_x11_rules.moc"
