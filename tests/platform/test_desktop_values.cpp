// Values other clients of the display and the user's environment hand the
// lab at start, as hostile as they come: each out of range counts as absent.

#include "platform/desktop_values.h"

#include <QTest>

#include <cmath>
#include <vector>

// Feeds tables of literal inputs to app functions that turn window properties, environment text
// and X resource text into work areas, margins, scale factors and DPI values. A method ending in
// _data names the columns and fills the rows; Qt Test then runs the slot of the same name once per
// row, which fetches the columns and compares the result. The inputs go in as plain arguments, so
// the rows depend on no display and share no state. Three of the tables follow one another by
// type: workArea yields an optional rectangle, insets turns such a rectangle into margins, and
// fitted checks margins against a target size.
Q_DECLARE_METATYPE(std::vector<long>)
Q_DECLARE_METATYPE(std::optional<QRect>)
Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace {
// What Xlib hands over for a CARDINAL the server holds as these 32 bits.
long widened(quint32 bits) { return long(qint32(bits)); }
} // namespace

// Qt Test pairs a slot with its table by name alone, so a test and its _data method have to be
// renamed together. Without its table a slot would run once, with no columns to fetch.
class TestDesktopValues : public QObject {
    Q_OBJECT
private slots:
    void fitted_data();
    void fitted();
    void windowManager_data();
    void windowManager();
    void xftDpi_data();
    void xftDpi();
    void workArea_data();
    void workArea();
    void insets_data();
    void insets();
    void scaleFactor_data();
    void scaleFactor();
    void fontDpi_data();
    void fontDpi();
    void screenFactors_data();
    void screenFactors();
    void platformScaling_data();
    void platformScaling();
};

// The area list holds four numbers per desktop, x, y, width and height, and the current desktop's
// number picks the group. An absent result is an empty optional, not an empty rectangle.
void TestDesktopValues::workArea_data()
{
    QTest::addColumn<std::vector<long>>("area");
    QTest::addColumn<std::vector<long>>("current");
    QTest::addColumn<std::optional<QRect>>("expected");
    // Items 0 to 3 belong to desktop 0 and items 4 to 7 to desktop 1. The two differ in y (0 and
    // 28), so a wrong group shows in the result.
    const std::vector<long> two{0, 0, 1024, 740, 0, 28, 1024, 740};
    QTest::newRow("first desktop") << two << std::vector<long>{0} << std::optional(QRect(0, 0, 1024, 740));
    QTest::newRow("second desktop") << two << std::vector<long>{1} << std::optional(QRect(0, 28, 1024, 740));
    // An empty current list falls back to desktop 0, whereas a desktop number that is given but
    // does not fit the list yields nothing.
    QTest::newRow("no current desktop: the first") << two << std::vector<long>{}
                                                   << std::optional(QRect(0, 0, 1024, 740));
    QTest::newRow("no work area") << std::vector<long>{} << std::vector<long>{0} << std::optional<QRect>();
    // Desktop 2 would start at item 8, one past the end of the eight items.
    QTest::newRow("desktop past the list") << two << std::vector<long>{2} << std::optional<QRect>();
    // 4294967295 comes back from Xlib as -1.
    QTest::newRow("desktop 4294967295") << two << std::vector<long>{widened(4294967295u)}
                                        << std::optional<QRect>();
    // Both inputs are unusable at once: a negative desktop number and a list with no group to
    // select.
    QTest::newRow("desktop 4294967295, no work area")
        << std::vector<long>{} << std::vector<long>{widened(4294967295u)} << std::optional<QRect>();
    // 4 x 1073741824 is 2^32, which is 0 in 32 bits. An offset computed that narrowly would pick
    // the first desktop instead of nothing.
    QTest::newRow("desktop 1073741824 (4 x it wraps 32 bits)")
        << two << std::vector<long>{1073741824} << std::optional<QRect>();
    // The height is missing, so the group is incomplete even for desktop 0.
    QTest::newRow("three items only") << std::vector<long>{0, 0, 1024} << std::vector<long>{0}
                                      << std::optional<QRect>();
    const long most = 2147483647;
    QTest::newRow("2147483647 four times") << std::vector<long>{most, most, most, most} << std::vector<long>{0}
                                           << std::optional<QRect>();
    // The items arrive as -1, which is no width or height.
    QTest::newRow("4294967295 four times")
        << std::vector<long>(4, widened(4294967295u)) << std::vector<long>{0} << std::optional<QRect>();
    // 65536 is the first width past the 16-bit limit; 65535 is accepted in the "largest rectangle"
    // row.
    QTest::newRow("width beyond 16 bits") << std::vector<long>{0, 0, 65536, 700} << std::vector<long>{0}
                                          << std::optional<QRect>();
    QTest::newRow("position beyond 16 bits signed") << std::vector<long>{32768, 0, 100, 100}
                                                    << std::vector<long>{0} << std::optional<QRect>();
    // Position and size both sit on their limits and are still accepted. Their sum, 98302, fits an
    // int, so the rectangle's edges can be computed.
    QTest::newRow("largest rectangle") << std::vector<long>{32767, 32767, 65535, 65535} << std::vector<long>{0}
                                       << std::optional(QRect(32767, 32767, 65535, 65535));
    // A width of 0 is enough to make the area absent, although the height is 700.
    QTest::newRow("empty") << std::vector<long>{0, 0, 0, 700} << std::vector<long>{0} << std::optional<QRect>();
}

void TestDesktopValues::workArea()
{
    // The type given to QFETCH has to match the one given to addColumn for that name; a mismatch
    // stops the run.
    QFETCH(std::vector<long>, area);
    QFETCH(std::vector<long>, current);
    QFETCH(std::optional<QRect>, expected);
    QCOMPARE(app::currentWorkArea(area, current), expected);
}

// The margins are the distances from the output's edges to the part of the work area that lies on
// it. Without a work area, or with one that covers too little of the output, all four are 0.
void TestDesktopValues::insets_data()
{
    QTest::addColumn<std::optional<QRect>>("work");
    QTest::addColumn<QRect>("output");
    QTest::addColumn<QMargins>("expected");
    const QRect output(0, 0, 1024, 768);
    // The work area ends at 740 of 768, which leaves 28 at the bottom.
    QTest::newRow("a panel at the bottom") << std::optional(QRect(0, 0, 1024, 740)) << output
                                           << QMargins(0, 0, 0, 28);
    // 48 + 976 = 1024 and 28 + 740 = 768, so the right and bottom margins are 0.
    QTest::newRow("panels top and left") << std::optional(QRect(48, 28, 976, 740)) << output
                                         << QMargins(48, 28, 0, 0);
    QTest::newRow("none") << std::optional<QRect>() << output << QMargins();
    // 500 of 1024 is less than the half, 512. The result is no margins, not 524 on the right.
    QTest::newRow("less than half the output") << std::optional(QRect(0, 0, 500, 768)) << output << QMargins();
    // The work area starts at x = 1024, the first column past the output, so the two share no
    // pixel.
    QTest::newRow("beside the output") << std::optional(QRect(1024, 0, 1280, 1024)) << output << QMargins();
    // Half of one pixel is none: a work area that misses it must not count.
    QTest::newRow("beside an output of one pixel") << std::optional(QRect(0, 0, 100, 100))
                                                   << QRect(500, 500, 1, 1) << QMargins();
    QTest::newRow("on an output of one pixel") << std::optional(QRect(0, 0, 100, 100)) << QRect(50, 50, 1, 1)
                                               << QMargins();
    QTest::newRow("the largest work area, far off") << std::optional(QRect(32767, 32767, 65535, 65535))
                                                    << output << QMargins();
    // The work area spans two outputs and is cut to this one first: the left margin is 0, not
    // -1024, and the bottom is 768 - 740 = 28.
    QTest::newRow("a second output") << std::optional(QRect(0, 0, 2048, 740)) << QRect(1024, 0, 1024, 768)
                                     << QMargins(0, 0, 0, 28);
}

void TestDesktopValues::insets()
{
    QFETCH(std::optional<QRect>, work);
    QFETCH(QRect, output);
    QFETCH(QMargins, expected);
    QCOMPARE(app::workAreaInsets(work, output), expected);
}

// The margins come back whole or not at all, never trimmed. They are kept when at least half the
// target is left both across and down.
void TestDesktopValues::fitted_data()
{
    QTest::addColumn<QMargins>("insets");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QMargins>("expected");
    // Half of this is 512 across and 384 down, the limits the rows below sit on.
    const QSize lab(1024, 768);
    QTest::newRow("a bottom panel carried over") << QMargins(0, 0, 0, 24) << lab << QMargins(0, 0, 0, 24);
    QTest::newRow("panels on two sides") << QMargins(48, 28, 0, 0) << lab << QMargins(48, 28, 0, 0);
    QTest::newRow("none") << QMargins() << lab << QMargins();
    // Half of 1280 x 1024, measured before the switch: 384 x 256 are left.
    QTest::newRow("half the screen before, too much after") << QMargins(640, 512, 0, 0) << lab << QMargins();
    QTest::newRow("exactly half left across") << QMargins(512, 0, 0, 0) << lab << QMargins(512, 0, 0, 0);
    // 256 + 257 = 513 leaves 511. Neither side is too large alone, so the sum of both has to be
    // tested.
    QTest::newRow("one short of half across") << QMargins(256, 0, 257, 0) << lab << QMargins();
    QTest::newRow("exactly half left down") << QMargins(0, 200, 0, 184) << lab << QMargins(0, 200, 0, 184);
    QTest::newRow("one short of half down") << QMargins(0, 200, 0, 185) << lab << QMargins();
    // Nothing is left of the one pixel. Half of 1 is 0 in whole numbers, so "at least half" alone
    // would let this through.
    QTest::newRow("on an output of one pixel") << QMargins(0, 0, 0, 1) << QSize(1, 1) << QMargins();
    // A default QSize is -1 x -1, not 0 x 0.
    QTest::newRow("no output") << QMargins(0, 0, 0, 24) << QSize() << QMargins();
    // A left inset of -10 would leave 1034 across, more than half, so the sign needs its own
    // check.
    QTest::newRow("a negative inset") << QMargins(-10, 0, 0, 0) << lab << QMargins();
    // In 32 bits the two add up to -2, which would seem to leave 1026 across and pass.
    QTest::newRow("insets that would wrap") << QMargins(2147483647, 0, 2147483647, 0) << lab << QMargins();
}

void TestDesktopValues::fitted()
{
    QFETCH(QMargins, insets);
    QFETCH(QSize, target);
    QFETCH(QMargins, expected);
    QCOMPARE(app::insetsFittedTo(insets, target), expected);
}

// A manager counts as live when a window is named, that window names one in turn, and both are the
// same non-zero window.
void TestDesktopValues::windowManager_data()
{
    QTest::addColumn<std::optional<unsigned long>>("named");
    QTest::addColumn<std::optional<unsigned long>>("itsOwn");
    QTest::addColumn<bool>("live");
    using W = std::optional<unsigned long>;
    QTest::newRow("names itself") << W(0x400001) << W(0x400001) << true;
    QTest::newRow("gone: the window is not there") << W(0x400001) << W() << false;
    QTest::newRow("names another") << W(0x400001) << W(0x400002) << false;
    QTest::newRow("none named") << W() << W() << false;
    // Both sides agree, but 0 stands for no window in X, so equality is not enough.
    QTest::newRow("window 0") << W(0) << W(0) << false;
}

void TestDesktopValues::windowManager()
{
    QFETCH(std::optional<unsigned long>, named);
    QFETCH(std::optional<unsigned long>, itsOwn);
    QFETCH(bool, live);
    QCOMPARE(app::windowManagerLive(named, itsOwn), live);
}

// Reading and judging are separate: 1e308 is read as a number and still is not usable.
void TestDesktopValues::scaleFactor_data()
{
    QTest::addColumn<std::optional<QByteArray>>("text");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<double>("read"); // as the toolkit reads it; nan where it reads none
    const double none = std::nan("");
    QTest::newRow("unset") << std::optional<QByteArray>() << true << none;
    QTest::newRow("1.5") << std::optional(QByteArray("1.5")) << true << 1.5;
    QTest::newRow("0.8") << std::optional(QByteArray("0.8")) << true << 0.8;
    QTest::newRow("0") << std::optional(QByteArray("0")) << false << 0.0;
    QTest::newRow("-1") << std::optional(QByteArray("-1")) << false << -1.0;
    QTest::newRow("nan") << std::optional(QByteArray("nan")) << false << none;
    QTest::newRow("inf") << std::optional(QByteArray("inf")) << false << HUGE_VAL;
    QTest::newRow("1e308") << std::optional(QByteArray("1e308")) << false << 1e308;
    QTest::newRow("1e-300") << std::optional(QByteArray("1e-300")) << false << 1e-300;
    QTest::newRow("letters") << std::optional(QByteArray("big")) << false << none;
    // A variable set to nothing differs from an unset one, which is usable.
    QTest::newRow("empty") << std::optional(QByteArray("")) << false << none;
    QTest::newRow("decimal comma") << std::optional(QByteArray("1,5")) << false << none;
    QTest::newRow("least usable") << std::optional(QByteArray("0.1")) << true << 0.1;
    QTest::newRow("most usable") << std::optional(QByteArray("10")) << true << 10.0;
    QTest::newRow("just beyond") << std::optional(QByteArray("10.01")) << false << 10.01;
}

void TestDesktopValues::scaleFactor()
{
    QFETCH(std::optional<QByteArray>, text);
    QFETCH(bool, usable);
    QFETCH(double, read);
    QCOMPARE(app::scaleFactorUsable(text), usable);
    const std::optional<double> value = app::scaleFactorVariable(text);
    // A nan in the read column means "no value" except where the text itself is nan. That case
    // gets its own branch, since nan equals nothing, itself included.
    if (std::isnan(read) && !(text && text->trimmed() == "nan"))
        QVERIFY(!value);
    else if (std::isnan(read))
        QVERIFY(value && std::isnan(*value)); // the toolkit takes nan itself
    else
        QCOMPARE(value, std::optional(read));
}

// In the read column 0 stands for no value, so unset and "0" share it and differ in usable alone.
void TestDesktopValues::fontDpi_data()
{
    QTest::addColumn<std::optional<QByteArray>>("text");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<int>("read"); // 0: the toolkit reads none
    QTest::newRow("unset") << std::optional<QByteArray>() << true << 0;
    QTest::newRow("120") << std::optional(QByteArray("120")) << true << 120;
    // The 0x prefix selects base 16: 7 x 16 + 8 = 120.
    QTest::newRow("0x78 (120)") << std::optional(QByteArray("0x78")) << true << 120;
    QTest::newRow("0") << std::optional(QByteArray("0")) << false << 0;
    QTest::newRow("-96") << std::optional(QByteArray("-96")) << false << 0;
    QTest::newRow("96.5, no whole number") << std::optional(QByteArray("96.5")) << false << 0;
    QTest::newRow("1e308") << std::optional(QByteArray("1e308")) << false << 0;
    // The largest int can still be read and fails on range; one more, in the next row, cannot be
    // read at all.
    QTest::newRow("2147483647") << std::optional(QByteArray("2147483647")) << false << 2147483647;
    QTest::newRow("beyond int") << std::optional(QByteArray("2147483648")) << false << 0;
    // The usable factors 0.1 to 10, taken of 96 DPI, give 9.6 to 960, so 10 is the smallest whole
    // number inside.
    QTest::newRow("smallest usable") << std::optional(QByteArray("10")) << true << 10;
    QTest::newRow("largest usable") << std::optional(QByteArray("960")) << true << 960;
    QTest::newRow("just beyond") << std::optional(QByteArray("961")) << false << 961;
}

void TestDesktopValues::fontDpi()
{
    QFETCH(std::optional<QByteArray>, text);
    QFETCH(bool, usable);
    QFETCH(int, read);
    QCOMPARE(app::fontDpiUsable(text), usable);
    QCOMPARE(app::fontDpiVariable(text).value_or(0), read);
}

// Entries are separated by semicolons, with or without a screen name and an equals sign. One
// number above 0 that is out of range makes the whole list unusable.
void TestDesktopValues::screenFactors_data()
{
    QTest::addColumn<std::optional<QByteArray>>("text");
    QTest::addColumn<bool>("usable");
    QTest::newRow("unset") << std::optional<QByteArray>() << true;
    QTest::newRow("in order") << std::optional(QByteArray("1.5;2")) << true;
    QTest::newRow("by name") << std::optional(QByteArray("DUMMY0=1.25;DUMMY1=2")) << true;
    QTest::newRow("1e308 in order") << std::optional(QByteArray("1;1e308")) << false;
    QTest::newRow("1e308 by name") << std::optional(QByteArray("DUMMY0=1e308")) << false;
    QTest::newRow("inf") << std::optional(QByteArray("inf")) << false;
    // This is a number above 0, so it is judged rather than skipped, and it lies below 0.1.
    QTest::newRow("too small") << std::optional(QByteArray("0.01")) << false;
    // The toolkit skips entries that are no number above 0 itself.
    QTest::newRow("zero and negative, skipped") << std::optional(QByteArray("0;-1;1.5")) << true;
    QTest::newRow("letters, skipped") << std::optional(QByteArray("big;DUMMY0=")) << true;
}

void TestDesktopValues::screenFactors()
{
    QFETCH(std::optional<QByteArray>, text);
    QFETCH(bool, usable);
    QCOMPARE(app::screenFactorsUsable(text), usable);
}

// Scaling goes off for a number of 0 or less; text that is no number leaves it on, even the word
// "off".
void TestDesktopValues::platformScaling_data()
{
    QTest::addColumn<std::optional<QByteArray>>("text");
    QTest::addColumn<bool>("on");
    QTest::newRow("unset") << std::optional<QByteArray>() << true;
    QTest::newRow("0") << std::optional(QByteArray("0")) << false;
    QTest::newRow("1") << std::optional(QByteArray("1")) << true;
    QTest::newRow("-1 turns it off as well") << std::optional(QByteArray("-1")) << false;
    QTest::newRow("letters leave it on") << std::optional(QByteArray("off")) << true;
    QTest::newRow("empty leaves it on") << std::optional(QByteArray("")) << true;
}

void TestDesktopValues::platformScaling()
{
    QFETCH(std::optional<QByteArray>, text);
    QFETCH(bool, on);
    QCOMPARE(app::platformScalingOn(text), on);
}

// The text holds lines of a name, a colon, a tab and a value. A result of 0 means there is no
// usable value.
void TestDesktopValues::xftDpi_data()
{
    QTest::addColumn<QByteArray>("resources");
    QTest::addColumn<int>("dpi");
    QTest::newRow("none") << QByteArray() << 0;
    QTest::newRow("as xrdb writes it") << QByteArray("Xft.dpi:\t120\n") << 120;
    QTest::newRow("among others") << QByteArray("*customization:\t-color\nXft.dpi:\t144\nXft.hinting:\t1\n") << 144;
    QTest::newRow("last line without newline") << QByteArray("Xcursor.size:\t24\nXft.dpi:\t192") << 192;
    // Qt's X11 platform reads a fraction as some desktops write it, and
    // rounds it to the nearest whole, halves away from zero.
    QTest::newRow("a half rounds up") << QByteArray("Xft.dpi:\t120.5\n") << 121;
    // Rounding halves to even would give 96 here; 120.5 above would give 120.
    QTest::newRow("96.5 as Qt reads it") << QByteArray("Xft.dpi:\t96.5\n") << 97;
    QTest::newRow("below a half rounds down") << QByteArray("Xft.dpi:\t96.49\n") << 96;
    QTest::newRow("a fraction with an exponent") << QByteArray("Xft.dpi:\t1.2e2\n") << 120;
    QTest::newRow("letters") << QByteArray("Xft.dpi:\tlarge\n") << 0;
    QTest::newRow("a later unreadable line leaves the earlier")
        << QByteArray("Xft.dpi:\t144\nXft.dpi:\tlarge\n") << 144;
    // Out of range: as if there were none (a usable factor is 0.1 to 10).
    QTest::newRow("absurdly large") << QByteArray("Xft.dpi:\t1000000000\n") << 0;
    // The range has to be tested before the value is turned into an int, which cannot hold it.
    QTest::newRow("beyond int") << QByteArray("Xft.dpi:\t2147483648\n") << 0;
    QTest::newRow("1e308") << QByteArray("Xft.dpi:\t1e308\n") << 0;
    // Comparisons with nan are false, so a check for "below 10 or above 960" would not catch it.
    QTest::newRow("nan") << QByteArray("Xft.dpi:\tnan\n") << 0;
    QTest::newRow("inf") << QByteArray("Xft.dpi:\tinf\n") << 0;
    QTest::newRow("too small") << QByteArray("Xft.dpi:\t9\n") << 0;
    QTest::newRow("smallest usable") << QByteArray("Xft.dpi:\t10\n") << 10;
    QTest::newRow("largest usable") << QByteArray("Xft.dpi:\t960\n") << 960;
    QTest::newRow("just beyond") << QByteArray("Xft.dpi:\t961\n") << 0;
    QTest::newRow("a space instead of the tab") << QByteArray("Xft.dpi: 120\n") << 0;
    // The name has to start its line: the first line holds it after an extra X, the second after
    // "foo.".
    QTest::newRow("another resource's name") << QByteArray("XXft.dpi:\t120\nfoo.Xft.dpi:\t130\n") << 0;
    QTest::newRow("zero") << QByteArray("Xft.dpi:\t0\n") << 0;
    QTest::newRow("negative") << QByteArray("Xft.dpi:\t-96\n") << 0;
}

void TestDesktopValues::xftDpi()
{
    QFETCH(QByteArray, resources);
    QFETCH(int, dpi);
    // The view carries its own length and borrows the bytes of resources, which outlives the call.
    QCOMPARE(app::xftDpi(std::string_view(resources.constData(), std::size_t(resources.size()))), dpi);
}

// This main creates no application object. The moc file included after it holds the meta-object
// code for the class, which is defined in this source file rather than in a header.
QTEST_APPLESS_MAIN(TestDesktopValues)
#include "test_desktop_values.moc"
