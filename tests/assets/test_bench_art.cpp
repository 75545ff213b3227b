// The instruments, needle, rheostat box, lit button and display digits,
// measured on the decoded pictures the program carries. The JPEG pictures are
// judged by contrast with their surroundings, not by exact colours.
#include "window/widgets/picture_box.h"
#include "tests/support/lab_fixture.h"
#include "tests/support/needle_wedge.h"
#include "picture_probe.h"

#include <QTest>

#include <cmath>

namespace {

// Geometry shared by the scale tests and the needle tests, in pixels of the instrument picture.
// The 26 ticks stand on columns 24, 30 and so on up to 24 + 6 * 25 = 174.
constexpr int kScaleRow = 45;
constexpr int kFirstTick = 24;
constexpr int kTickStep = 6;
constexpr int kTicks = 26;
// Both ends are inclusive: a long tick covers rows 45..54, a short one rows 45..49.
constexpr int kLongTickEnd = 54;
constexpr int kShortTickEnd = 49;

// Ticks are numbered from 0, so k = 0, 5, 10, 15, 20 and 25 are long, which puts the labels 30
// columns apart.
bool isLongTick(int k) { return k % 5 == 0; }
int tickColumn(int k) { return kFirstTick + kTickStep * k; }

// Greys from 90 to 200 are neither light nor dark, so a blurred edge fails both tests instead of
// passing one by chance.
bool light(QRgb p) { return qGray(p) > 200; }
bool dark(QRgb p) { return qGray(p) < 90; }
// Checks the channels one by one, so a tint that keeps the grey value high still fails. The
// instrument face, a grey of 238, counts as white here.
bool white(QRgb p) { return qRed(p) > 225 && qGreen(p) > 225 && qBlue(p) > 225; }

// Where the unit letter may stand; the rest of the needle's sweep stays clear.
const QRect kUnitArea(85, 79, 31, 17);
// Covers what the needle can lie over: its 10 columns start at 20 when at rest and at 170 at full
// scale, giving columns 20..179, and its 42 rows cover 56..97.
const QRect kNeedleSweep(20, 56, 160, 42);

QString at(int x, int y) { return QStringLiteral("at (%1, %2)").arg(x).arg(y); }

} // namespace

// initTestCase loads the pictures once and the other slots only read them. Most measure a single
// picture; needlesAtTheirZeros builds the real window to find where the needles stand, and
// needleOverTicks applies the same offsets to the pictures alone. Changing one of these two means
// changing the other.
class TestBenchArt : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so they may read fixed
    // coordinates without checking the picture sizes again.
    void initTestCase();

    void scaleLine_data();
    void scaleLine();
    void ticks_data();
    void ticks();
    void labels_data();
    void labels();
    void labelCommas_data();
    void labelCommas();
    void faceClearUnderNeedle_data();
    void faceClearUnderNeedle();
    void unitLetter_data();
    void unitLetter();
    void frameAndBand_data();
    void frameAndBand();
    void terminals_data();
    void terminals();

    void needleWedge();
    void needlesAtTheirZeros();
    void needleOverTicks_data();
    void needleOverTicks();

    void rheostatWindow();
    void rheostatOhmSign();
    void rheostatButtons_data();
    void rheostatButtons();
    void rheostatTerminals_data();
    void rheostatTerminals();

    void litButton();
    void digits_data();
    void digits();

private:
    QImage m_amp, m_volt, m_needle, m_reo, m_kn;
    void addInstrumentRows();
    // Any name but Img_amp gives the voltmeter, so a table row has to spell the name exactly. The
    // reference is to a member and stays good for the whole run.
    const QImage &instrument(const QString &name) const { return name == "Img_amp" ? m_amp : m_volt; }
};

void TestBenchArt::initTestCase()
{
    m_amp = probe::embeddedPicture("Img_amp");
    m_volt = probe::embeddedPicture("Img_volt");
    m_needle = probe::embeddedPicture("Img_str");
    m_reo = probe::embeddedPicture("Img_reo");
    m_kn = probe::embeddedPicture("Img_kn");
    QCOMPARE(m_amp.size(), QSize(197, 159));
    QCOMPARE(m_volt.size(), QSize(197, 159));
    QCOMPARE(m_needle.size(), QSize(10, 42));
    QCOMPARE(m_reo.size(), QSize(142, 120));
    QCOMPARE(m_kn.size(), QSize(16, 16));
}

// Qt Test starts an empty table for each test function, so each _data slot that needs only the two
// instruments calls this to add both the column and the rows.
void TestBenchArt::addInstrumentRows()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("ammeter") << QStringLiteral("Img_amp");
    QTest::newRow("voltmeter") << QStringLiteral("Img_volt");
}

void TestBenchArt::scaleLine_data() { addInstrumentRows(); }

void TestBenchArt::scaleLine()
{
    QFETCH(QString, name);
    const QImage &img = instrument(name);
    // Columns 24..174, both included: 151 dark pixels with face directly above. The loop after it
    // looks below the line just right of the ticks, at 25, 31 and so on, where a thicker line
    // would show.
    for (int x = kFirstTick; x <= tickColumn(kTicks - 1); ++x) {
        QVERIFY2(dark(img.pixel(x, kScaleRow)), qPrintable(at(x, kScaleRow)));
        QVERIFY2(light(img.pixel(x, kScaleRow - 1)), qPrintable(at(x, kScaleRow - 1)));
    }
    // One pixel thick, and ending at the outer ticks.
    for (int x = kFirstTick + 1; x < tickColumn(kTicks - 1); x += kTickStep)
        QVERIFY2(light(img.pixel(x, kScaleRow + 1)), qPrintable(at(x, kScaleRow + 1)));
    // Columns 23 and 175 lie just outside the outer ticks and must already show the face.
    QVERIFY(light(img.pixel(kFirstTick - 1, kScaleRow)));
    QVERIFY(light(img.pixel(tickColumn(kTicks - 1) + 1, kScaleRow)));
}

void TestBenchArt::ticks_data() { addInstrumentRows(); }

void TestBenchArt::ticks()
{
    QFETCH(QString, name);
    const QImage &img = instrument(name);
    for (int k = 0; k < kTicks; ++k) {
        const int x = tickColumn(k);
        const int end = isLongTick(k) ? kLongTickEnd : kShortTickEnd;
        for (int y = kScaleRow; y <= end; ++y)
            QVERIFY2(dark(img.pixel(x, y)), qPrintable(QStringLiteral("tick %1 ").arg(k) + at(x, y)));
        // Runs to row 55 whatever the tick's length, so a short tick is checked over rows 50..55
        // and one drawn as long is caught.
        for (int y = end + 1; y <= kLongTickEnd + 1; ++y)
            QVERIFY2(light(img.pixel(x, y)), qPrintable(QStringLiteral("tick %1 ").arg(k) + at(x, y)));
        // 1 pixel wide: the columns beside it show the face.
        for (int y = kScaleRow + 2; y <= end; ++y) {
            // Starting at row 47 leaves out the row directly under the scale line; to the right of
            // the ticks scaleLine looks at that row.
            QVERIFY2(light(img.pixel(x - 1, y)), qPrintable(at(x - 1, y)));
            QVERIFY2(light(img.pixel(x + 1, y)), qPrintable(at(x + 1, y)));
        }
    }
}

void TestBenchArt::labels_data()
{
    // Ink width of each label over the long ticks: one digit, a digit pair,
    // or a decimal with its comma.
    QTest::addColumn<QString>("name");
    // One limit for each of the six labels, from left to right. On the voltmeter only the last,
    // 10, has two digits, hence its wider range; on the ammeter all but the first are decimals.
    QTest::addColumn<QList<int>>("minWidth");
    QTest::addColumn<QList<int>>("maxWidth");
    QTest::newRow("ammeter 0 .. 0,5") << QStringLiteral("Img_amp") << QList<int>{4, 11, 11, 11, 11, 11}
                                      << QList<int>{8, 19, 19, 19, 19, 19};
    QTest::newRow("voltmeter 0 .. 10") << QStringLiteral("Img_volt") << QList<int>{4, 4, 4, 4, 4, 9}
                                       << QList<int>{8, 8, 8, 8, 8, 15};
}

void TestBenchArt::labels()
{
    QFETCH(QString, name);
    QFETCH(QList<int>, minWidth);
    QFETCH(QList<int>, maxWidth);
    const QImage &img = instrument(name);
    for (int i = 0; i < 6; ++i) {
        const int tick = tickColumn(5 * i);
        // The area reaches 10 columns to either side of the tick, rows 32..41. Neighbouring labels
        // are 30 columns apart, so it cannot take in ink that belongs to the next one.
        const QRect box = probe::bounds(img, QRect(tick - 10, 32, 21, 10), probe::ink);
        QVERIFY2(!box.isNull(), qPrintable(QStringLiteral("no label over tick %1").arg(tick)));
        // Ink from row 33 or higher down to row 40 or lower makes the figures at least 8 rows
        // tall.
        QVERIFY2(box.top() <= 33 && box.bottom() >= 40, qPrintable(QStringLiteral("label %1 rows %2..%3")
                                                                       .arg(i).arg(box.top()).arg(box.bottom())));
        // Centred on its tick.
        const double centre = (box.left() + box.right()) / 2.0;
        // Dividing by 2.0 keeps the half pixel of an even width: ink over columns 20..27 is
        // centred at 23.5, half a pixel from tick 24.
        QVERIFY2(std::abs(centre - tick) <= 1.5, qPrintable(QStringLiteral("label %1 centred at %2, tick %3")
                                                                .arg(i).arg(centre).arg(tick)));
        QVERIFY2(box.width() >= minWidth[i] && box.width() <= maxWidth[i],
                 qPrintable(QStringLiteral("label %1 is %2 px wide").arg(i).arg(box.width())));
    }
    // No ink in rows 32..41 away from the long ticks, none elsewhere above the scale.
    for (int y = 15; y < kScaleRow; ++y)
        for (int x = 13; x <= 184; ++x) {
            // Column of the nearest long tick. Adding 15 before the division rounds to the
            // nearest: x = 38 gives 29 / 30 = 0 and column 24, x = 40 gives 31 / 30 = 1 and column
            // 54. Both are more than 10 away from their tick, so they belong to the gap that must
            // stay clear.
            const int nearest = kFirstTick + 30 * std::clamp((x - kFirstTick + 15) / 30, 0, 5);
            const bool labelZone = y >= 32 && y <= 41 && std::abs(x - nearest) <= 10;
            if (!labelZone)
                QVERIFY2(!probe::ink(img.pixel(x, y)), qPrintable(at(x, y)));
        }
}

void TestBenchArt::labelCommas_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("decimals"); // labels 1..5 are decimals with a comma
    QTest::newRow("ammeter 0,1 .. 0,5") << QStringLiteral("Img_amp") << true;
    QTest::newRow("voltmeter 2 .. 10") << QStringLiteral("Img_volt") << false;
}

void TestBenchArt::labelCommas()
{
    // The figures stand on row 40; only a comma hangs into row 41. It is a
    // mark apart: nothing above it, a clear column on either side of it.
    QFETCH(QString, name);
    QFETCH(bool, decimals);
    const QImage &img = instrument(name);
    // Starts at 1, as the label over the first tick is a plain 0 on both instruments.
    for (int i = 1; i < 6; ++i) {
        const int tick = tickColumn(5 * i);
        // A strip one row high. Since the figures end on row 40, whatever ink it finds is the
        // comma's tail.
        const QRect tail = probe::bounds(img, QRect(tick - 10, 41, 21, 1), probe::ink);
        if (!decimals) {
            QVERIFY2(tail.isNull(), qPrintable(QStringLiteral("ink in row 41 over tick %1").arg(tick)));
            continue;
        }
        QVERIFY2(!tail.isNull() && tail.width() <= 2, qPrintable(QStringLiteral("comma over tick %1").arg(tick)));
        // The tail's left column is the reference for the rest of the checks: the comma fills c
        // and c + 1, while c - 1 and c + 2 stay clear.
        const int c = tail.left();
        // Near the middle of the label, between the whole part and the decimal.
        QVERIFY2(std::abs(c - tick) <= 2, qPrintable(QStringLiteral("comma at %1, tick %2").arg(c).arg(tick)));
        // Looks at columns c - 1..c + 2 and rows 36..41, one column wider than the comma on either
        // side. Ink starting above row 39 would mean that a figure touches it.
        const QRect mark = probe::bounds(img, QRect(c - 1, 36, 4, 6), probe::ink);
        QCOMPARE(mark.top(), 39);
        QVERIFY2(mark.left() >= c && mark.right() <= c + 1,
                 qPrintable(QStringLiteral("comma spans %1..%2").arg(mark.left()).arg(mark.right())));
        // The comma's head must be a solid block of two by two pixels, not a faint smear.
        for (int y = 39; y <= 40; ++y)
            for (int x = c; x <= c + 1; ++x)
                QVERIFY2(qGray(img.pixel(x, y)) < 100, qPrintable(at(x, y)));
        // The clear columns run the full height of the label, so neither neighbouring figure may
        // lean over the comma.
        for (int y = 32; y <= 41; ++y) {
            QVERIFY2(!probe::ink(img.pixel(c - 1, y)), qPrintable(at(c - 1, y)));
            QVERIFY2(!probe::ink(img.pixel(c + 2, y)), qPrintable(at(c + 2, y)));
        }
        // Bold figures: a stroke of the decimal two pixels dark across.
        bool bold = false;
        // Searches right of the clear column for two dark pixels side by side and stops at the
        // first pair. The last pair tried ends at tick + 10, the edge of the label's area.
        for (int y = 33; y <= 39 && !bold; ++y)
            for (int x = c + 3; x < tick + 10 && !bold; ++x)
                bold = qGray(img.pixel(x, y)) < 80 && qGray(img.pixel(x + 1, y)) < 80;
        QVERIFY2(bold, qPrintable(QStringLiteral("decimal over tick %1 is not bold").arg(tick)));
    }
}

void TestBenchArt::faceClearUnderNeedle_data() { addInstrumentRows(); }

void TestBenchArt::faceClearUnderNeedle()
{
    QFETCH(QString, name);
    const QImage &img = instrument(name);
    long long sum = 0, count = 0;
    for (int y = kNeedleSweep.top(); y <= kNeedleSweep.bottom(); ++y)
        for (int x = kNeedleSweep.left(); x <= kNeedleSweep.right(); ++x) {
            // The letter's ink would fail the brightness check and pull the mean down. Leaving out
            // its 31 * 17 = 527 pixels still leaves 6193 of the 6720, so the division below has a
            // count.
            if (kUnitArea.contains(x, y))
                continue;
            const QRgb p = img.pixel(x, y);
            QVERIFY2(qRed(p) > 225 && qGreen(p) > 225 && qBlue(p) > 225, qPrintable(at(x, y)));
            sum += qGray(p);
            ++count;
        }
    // The face is light grey (238), not white.
    QVERIFY(std::abs(double(sum) / count - 238) < 3);
    // The face reaches the window's edges.
    for (const QPoint p : {QPoint(13, 15), QPoint(184, 15), QPoint(13, 99), QPoint(184, 99), QPoint(98, 20)})
        QVERIFY2(std::abs(qGray(img.pixel(p)) - 238) <= 12, qPrintable(at(p.x(), p.y())));
}

void TestBenchArt::unitLetter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("widerAtFoot"); // A spreads downward, V upward
    QTest::newRow("ammeter A") << QStringLiteral("Img_amp") << true;
    QTest::newRow("voltmeter V") << QStringLiteral("Img_volt") << false;
}

void TestBenchArt::unitLetter()
{
    QFETCH(QString, name);
    QFETCH(bool, widerAtFoot);
    const QImage &img = instrument(name);
    // The capital must stand exactly on rows 81..93, 13 rows tall. Its sides are judged only by
    // their middle, as A and V differ in width.
    const QRect box = probe::bounds(img, kUnitArea, probe::ink);
    QVERIFY(!box.isNull());
    QCOMPARE(box.top(), 81);
    QCOMPARE(box.bottom(), 93);
    QVERIFY2(std::abs((box.left() + box.right()) / 2.0 - 100) <= 3,
             qPrintable(QStringLiteral("letter spans x %1..%2").arg(box.left()).arg(box.right())));
    // Two rows near the top and two near the bottom, each set in by one row from the letter's
    // ends, so that a faint outermost row does not decide the comparison.
    const QRect head = probe::bounds(img, QRect(kUnitArea.left(), 82, kUnitArea.width(), 2), probe::ink);
    const QRect foot = probe::bounds(img, QRect(kUnitArea.left(), 91, kUnitArea.width(), 2), probe::ink);
    // One comparison serves both letters: it must hold for the A and must not hold for the V, so
    // swapped letters fail.
    QCOMPARE(foot.width() > head.width(), widerAtFoot);
}

void TestBenchArt::frameAndBand_data() { addInstrumentRows(); }

void TestBenchArt::frameAndBand()
{
    QFETCH(QString, name);
    const QImage &img = instrument(name);
    // The frame is a middle tone: lighter than black, so it stands out from the band below, and
    // darker than the face.
    auto frame = [](QRgb p) { return qGray(p) > 15 && qGray(p) < 140; };
    for (int y = 2; y <= 14; ++y)
        for (int x = 14; x <= 182; ++x)
            QVERIFY2(frame(img.pixel(x, y)), qPrintable(at(x, y)));
    for (int y = 16; y <= 98; ++y)
        for (int x : {4, 8, 11, 186, 190, 193})
            QVERIFY2(frame(img.pixel(x, y)), qPrintable(at(x, y)));
    // Black band, apart from the terminals and their signs.
    for (int y = 101; y <= 157; ++y)
        for (int x = 13; x <= 184; ++x) {
            // A disc of radius 13 around each terminal is left out, and so is the strip between
            // the picture's edge and the terminal where the sign stands.
            const bool nearTerminal = std::hypot(x - 45, y - 133) <= 13 || std::hypot(x - 151, y - 133) <= 13;
            const bool sign = y >= 126 && y <= 140 && (x <= 33 || x >= 163);
            if (!nearTerminal && !sign)
                QVERIFY2(qGray(img.pixel(x, y)) < 40, qPrintable(at(x, y)));
        }
}

void TestBenchArt::terminals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QRect>("signArea");
    QTest::addColumn<bool>("plus");
    for (const QString &name : {QStringLiteral("Img_amp"), QStringLiteral("Img_volt")}) {
        // Both sign areas cover rows 124..142, whose middle is row 133, the terminal's own row.
        // They lie on the outer side of the terminals.
        QTest::newRow(qPrintable(name + " minus")) << name << QPoint(45, 133) << QRect(14, 124, 20, 19) << false;
        QTest::newRow(qPrintable(name + " plus")) << name << QPoint(151, 133) << QRect(163, 124, 20, 19) << true;
    }
}

void TestBenchArt::terminals()
{
    QFETCH(QString, name);
    QFETCH(QPoint, centre);
    QFETCH(QRect, signArea);
    QFETCH(bool, plus);
    const QImage &img = instrument(name);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            QVERIFY2(dark(img.pixel(centre + QPoint(dx, dy))), qPrintable(at(centre.x() + dx, centre.y() + dy)));
    // A white ring around the dark centre, all the way round.
    for (int a = 0; a < 16; ++a) {
        const double t = a * M_PI / 8;
        // Sixteen points, 22.5 degrees apart, on a circle of radius 8. At a = 2 both offsets are 8
        // * 0.707 = 5.66, rounded to 6, so the minus terminal is read at (51, 139).
        const QPoint p = centre + QPoint(qRound(8 * std::cos(t)), qRound(8 * std::sin(t)));
        QVERIFY2(light(img.pixel(p)), qPrintable(at(p.x(), p.y())));
    }
    // The sign is light on the black band, so its own test for bright pixels replaces probe::ink.
    const QRect sign = probe::bounds(img, signArea, [](QRgb p) { return qGray(p) > 180; });
    QVERIFY(!sign.isNull());
    // One row of play is needed, because the centre of a rectangle with an even height is rounded
    // to a whole row.
    QVERIFY2(std::abs(sign.center().y() - centre.y()) <= 1, qPrintable(QString::number(sign.center().y())));
    // Both signs need a bar at least 6 wide. The height tells them apart: 7 or more for a plus, at
    // most 4 for a minus.
    QVERIFY(sign.width() >= 6);
    if (plus)
        QVERIFY2(sign.height() >= 7, qPrintable(QString::number(sign.height())));
    else
        QVERIFY2(sign.height() <= 4, qPrintable(QString::number(sign.height())));
}

void TestBenchArt::needleWedge()
{
    const auto span = [](int row) { return testing_support::needleWedge(row); };
    for (int y = 0; y < 42; ++y) {
        // Both ends belong to the wedge, so a row is left..right inclusive.
        const auto [left, right] = span(y);
        for (int x = 0; x < 10; ++x) {
            const QRgb p = m_needle.pixel(x, y);
            QCOMPARE(qAlpha(p), 255); // the marked index is used by no pixel
            const bool inside = x >= left && x <= right;
            // Holds in both directions: each pixel outside the wedge is pure black, and no pixel
            // inside is. An ink that turned into pure black would count as a hole.
            QVERIFY2(inside == (p != qRgb(0, 0, 0)), qPrintable(at(x, y)));
            if (inside)
                QVERIFY2(p != qRgb(1, 1, 1), qPrintable(at(x, y)));
        }
        if (y < 41) {
            // The core is (3,3,3): almost black to the eye, yet a different colour from the black
            // around the wedge.
            QCOMPARE(m_needle.pixel(4, y), qRgb(3, 3, 3));
            QCOMPARE(m_needle.pixel(5, y), qRgb(3, 3, 3));
            // Lighter towards the flanks.
            for (int x = left; x < 4; ++x)
                QVERIFY2(qGray(m_needle.pixel(x, y)) > qGray(m_needle.pixel(x + 1, y)), qPrintable(at(x, y)));
            for (int x = right; x > 5; --x)
                QVERIFY2(qGray(m_needle.pixel(x, y)) > qGray(m_needle.pixel(x - 1, y)), qPrintable(at(x, y)));
        }
    }
    // The last row is one grey.
    const QRgb base = m_needle.pixel(0, 41);
    // The row is compared with its own first pixel, so the exact grey is left open within these
    // limits, but all ten columns must share it.
    QVERIFY(qGray(base) > 90 && qGray(base) < 170);
    for (int x = 0; x < 10; ++x)
        QCOMPARE(m_needle.pixel(x, 41), base);
}

void TestBenchArt::needlesAtTheirZeros()
{
    // The window as the program builds it, after start-up: both needles at
    // their zeros, the bench drawn once.
    testing_support::Lab lab;
    const TForm1 &form = *lab.form;
    // A reference to the canvas of a form that belongs to the lab, so the lab has to outlive it.
    const QImage &bench = form.Img_osn->canvas();

    // The two scale lines are the bench's only runs of 151 dark pixels; each
    // starts at column 24 of its instrument, in row 45.
    QList<QPoint> scales;
    // The search ends after the first row that yields a match, but that row is scanned to its end,
    // so both scale lines are collected from it, the left one first.
    for (int y = 0; y < bench.height() && scales.isEmpty(); ++y)
        for (int x = 0; x < bench.width();) {
            int end = x;
            while (end < bench.width() && dark(bench.pixel(end, y)))
                ++end;
            // 26 * 6 - 6 + 1 = 151, the columns 24..174 counted with both ends; end itself is the
            // first column past the run.
            if (end - x == kTicks * kTickStep - kTickStep + 1)
                scales << QPoint(x, y);
            // On a pixel that is not dark, end is still x. Taking at least x + 1 keeps the scan
            // moving.
            x = std::max(end, x + 1);
        }
    QCOMPARE(scales.size(), 2);
    QCOMPARE(scales[0].y(), scales[1].y());

    // Over each instrument (picture origin = scale start - (24, 45)) its
    // needle's column j lies over column 20 + j and its row r over row 56 + r.
    const QPoint osn = form.Img_osn->pos();
    // Relies on the order of the search: the scale on the left belongs to Img_str, the one on the
    // right to Img_str1.
    const std::pair<const PictureBox *, QPoint> needles[] = {{form.Img_str, scales[0]}, {form.Img_str1, scales[1]}};
    for (const auto &[needle, scale] : needles) {
        // The scale is found in canvas coordinates and the needle is placed on the form, so the
        // bench's own position is added. Taking off (24, 45) then leads from the start of the
        // scale to the corner of the instrument.
        const QPoint instrument = osn + scale - QPoint(kFirstTick, kScaleRow);
        QCOMPARE(needle->x() - instrument.x(), 20);
        QCOMPARE(needle->y() - instrument.y(), 56);
        QCOMPARE(needle->size(), QSize(10, 42));
    }
}

void TestBenchArt::needleOverTicks_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("tickEnd"); // last row of the tick under the tip; 0: no tick
    // The offset is the needle's shift in pixels. Six make a division, so steps of 30 visit the
    // six long ticks up to full scale at 150.
    for (int n = 0; n <= 150; n += 30)
        QTest::newRow(qPrintable(QStringLiteral("rest at %1").arg(n))) << n << kLongTickEnd;
    QTest::newRow("one division") << 6 << kShortTickEnd;
    QTest::newRow("between ticks") << 3 << 0;
    // Offset 144 is 24 divisions, the short tick at column 168 next to the last one.
    QTest::newRow("one below the end") << 144 << kShortTickEnd;
}

void TestBenchArt::needleOverTicks()
{
    QFETCH(int, offset);
    QFETCH(int, tickEnd);
    // Needle column j at offset n over instrument column 20 + n + j, and its
    // rows over rows 56 on, as needlesAtTheirZeros finds on the window: the
    // wedge ends above the black band (row 101).
    constexpr int kNeedleToInstrument = 20;
    // The lowest needle row is 56 + 42 - 1 = 97, which leaves rows 98..100 of the face below it.
    QVERIFY(56 + m_needle.height() - 1 < 101);

    // Left end of the tip in the top row: the first pixel that is not black. It stays at -1 if the
    // row is all black, and the comparison then fails.
    int tipLeft = -1;
    for (int x = 0; x < m_needle.width() && tipLeft < 0; ++x)
        if (m_needle.pixel(x, 0) != qRgb(0, 0, 0))
            tipLeft = x;
    QCOMPARE(tipLeft, 4);

    for (const QImage *img : {&m_amp, &m_volt}) {
        const int column = kNeedleToInstrument + offset + tipLeft;
        // 20 + offset + 4 equals 24 + offset, so the tip stands on a tick exactly when the offset
        // is a multiple of 6. The needle's place and the scale's start may only be moved together.
        QCOMPARE(column, kFirstTick + offset);
        if (tickEnd == 0) {
            // Starts one row below the scale line, which is dark between the ticks as well.
            for (int y = kScaleRow + 1; y <= kLongTickEnd; ++y)
                QVERIFY2(light(img->pixel(column, y)), qPrintable(at(column, y)));
            continue;
        }
        for (int y = kScaleRow; y <= tickEnd; ++y)
            QVERIFY2(dark(img->pixel(column, y)), qPrintable(at(column, y)));
        for (int y = tickEnd + 1; y <= kLongTickEnd + 1; ++y)
            QVERIFY2(light(img->pixel(column, y)), qPrintable(at(column, y)));
    }
}

void TestBenchArt::rheostatWindow()
{
    const QImage &img = m_reo;
    // Top and bottom edges of the window's frame. The pixel outside must be clearly lighter, and
    // the white area checked further down starts directly inside, which fixes the line at one
    // pixel.
    for (int x = 10; x <= 105; ++x)
        for (int y : {12, 53}) {
            QVERIFY2(dark(img.pixel(x, y)), qPrintable(at(x, y)));
            QVERIFY2(qGray(img.pixel(x, y == 12 ? 11 : 54)) > 120, qPrintable(at(x, y == 12 ? 11 : 54)));
        }
    for (int y = 12; y <= 53; ++y)
        for (int x : {10, 105}) {
            QVERIFY2(dark(img.pixel(x, y)), qPrintable(at(x, y)));
            QVERIFY2(qGray(img.pixel(x == 10 ? 9 : 106, y)) > 120, qPrintable(at(x == 10 ? 9 : 106, y)));
        }
    for (int y = 13; y <= 52; ++y)
        for (int x = 11; x <= 104; ++x)
            QVERIFY2(white(img.pixel(x, y)), qPrintable(at(x, y)));
    // The four digit places lie inside the white window.
    const QRect inside(11, 13, 94, 40);
    // The places are 20 columns apart and 19 wide, so one column stays free between them. The last
    // covers columns 77..95 and rows 16..48, within the white 11..104 by 13..52. Their size is
    // that of the digit pictures, as digits() checks.
    for (int k = 0; k < 4; ++k)
        QVERIFY(inside.contains(QRect(17 + 20 * k, 16, 19, 33)));
}

void TestBenchArt::rheostatOhmSign()
{
    const QRect sign(113, 35, 15, 14);
    const QRect box = probe::bounds(m_reo, sign, dark);
    QVERIFY(!box.isNull());
    // The sign must fill most of its area of 15 x 14, so a small or cut-off one fails.
    QVERIFY2(box.width() >= 12 && box.height() >= 12, qPrintable(QStringLiteral("%1 x %2").arg(box.width()).arg(box.height())));
    // Covers the part of the box to the right of the window. One pixel around the sign's area is
    // left unjudged, since the sign's edges may blur into it.
    for (int y = 14; y <= 58; ++y)
        for (int x = 108; x <= 138; ++x)
            if (!sign.adjusted(-1, -1, 1, 1).contains(x, y))
                QVERIFY2(!dark(m_reo.pixel(x, y)), qPrintable(at(x, y)));
}

void TestBenchArt::rheostatButtons_data()
{
    QTest::addColumn<int>("position");
    for (int k = 0; k < 5; ++k)
        QTest::newRow(qPrintable(QStringLiteral("position %1").arg(k))) << k;
}

void TestBenchArt::rheostatButtons()
{
    QFETCH(int, position);
    // Top left corner of a button of 16 x 16 pixels. The last one starts at 10 + 26 * 4 = 114 and
    // ends at column 129.
    const int x0 = 10 + 26 * position, y0 = 61;
    // Beige has clearly more red than blue. The box test asks for at least as much blue as red, so
    // no pixel can pass both.
    auto beige = [](QRgb p) { return qRed(p) > 200 && qRed(p) - qBlue(p) > 25 && qGreen(p) > qBlue(p); };
    auto box = [](QRgb p) { return qBlue(p) >= qRed(p) && qGray(p) > 150; };
    // Only the inner 8 x 8 pixels are judged, four in from each side, clear of the border and of
    // what the coding spreads from it.
    for (int y = y0 + 4; y <= y0 + 11; ++y)
        for (int x = x0 + 4; x <= x0 + 11; ++x)
            QVERIFY2(beige(m_reo.pixel(x, y)), qPrintable(at(x, y)));
    // A grey border, darker than the face, on all four sides.
    const int face = qGray(m_reo.pixel(x0 + 8, y0 + 8));
    for (const QPoint p : {QPoint(x0 + 8, y0), QPoint(x0 + 8, y0 + 15), QPoint(x0, y0 + 8), QPoint(x0 + 15, y0 + 8)}) {
        // Measured against this button's own face, because JPEG coding moves absolute levels. The
        // next check bounds the tint, so a strongly coloured border fails.
        QVERIFY2(face - qGray(m_reo.pixel(p)) > 40, qPrintable(at(p.x(), p.y())));
        QVERIFY2(std::abs(qRed(m_reo.pixel(p)) - qBlue(m_reo.pixel(p))) < 40, qPrintable(at(p.x(), p.y())));
    }
    // The box shows beside the button, and at its rounded corners.
    for (const QPoint p : {QPoint(x0 - 3, y0 + 8), QPoint(x0 + 18, y0 + 8), QPoint(x0 + 8, y0 - 3),
                           QPoint(x0 + 8, y0 + 19)})
        QVERIFY2(box(m_reo.pixel(p)), qPrintable(at(p.x(), p.y())));
    // The corner pixels must be lighter than the middle of the top border, which shows that the
    // border turns before it reaches them.
    for (const QPoint p : {QPoint(x0, y0), QPoint(x0 + 15, y0), QPoint(x0, y0 + 15), QPoint(x0 + 15, y0 + 15)})
        QVERIFY2(qGray(m_reo.pixel(p)) > qGray(m_reo.pixel(x0 + 8, y0)), qPrintable(at(p.x(), p.y())));
}

void TestBenchArt::rheostatTerminals_data()
{
    QTest::addColumn<QPoint>("centre");
    QTest::newRow("left") << QPoint(24, 102);
    QTest::newRow("right") << QPoint(117, 102);
}

void TestBenchArt::rheostatTerminals()
{
    QFETCH(QPoint, centre);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            QVERIFY(dark(m_reo.pixel(centre + QPoint(dx, dy))));
    for (int a = 0; a < 16; ++a) {
        const double t = a * M_PI / 8;
        // A ring like the one in terminals(), but with radius 7 and a lower limit for light.
        const QPoint p = centre + QPoint(qRound(7 * std::cos(t)), qRound(7 * std::sin(t)));
        QVERIFY2(qGray(m_reo.pixel(p)) > 160, qPrintable(at(p.x(), p.y())));
    }
    // On the dark strip (rows 89..114).
    for (int y = 90; y <= 113; ++y)
        QVERIFY2(qGray(m_reo.pixel(70, y)) > 30 && qGray(m_reo.pixel(70, y)) < 120, qPrintable(at(70, y)));
    // Rows 86 and 117 are three rows outside the strip, far enough from its blurred edges to show
    // the box.
    QVERIFY(qGray(m_reo.pixel(70, 86)) > 150);
    QVERIFY(qGray(m_reo.pixel(70, 117)) > 150);
}

void TestBenchArt::litButton()
{
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb p = m_kn.pixel(x, y);
            // A corner also meets the border condition, so it has to be tested first; otherwise
            // the see-through corners would be expected to be opaque.
            const bool corner = (x == 0 || x == 15) && (y == 0 || y == 15);
            const bool border = x == 0 || x == 15 || y == 0 || y == 15;
            if (corner) {
                QVERIFY2(qAlpha(p) == 0, qPrintable(at(x, y)));
            } else if (border) {
                QVERIFY2(qAlpha(p) == 255, qPrintable(at(x, y)));
                // The gap between the strongest and the weakest channel. A small gap means grey,
                // whatever the brightness, which is bounded separately.
                const int spread = std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
                QVERIFY2(spread < 25 && qGray(p) > 70 && qGray(p) < 190, qPrintable(at(x, y)));
            } else {
                QVERIFY2(qAlpha(p) == 255, qPrintable(at(x, y)));
                // Green must lead both other channels by more than 15, so a bright white or yellow
                // does not count as lit.
                QVERIFY2(qGreen(p) > 170 && qGreen(p) > qRed(p) + 15 && qGreen(p) > qBlue(p) + 15,
                         qPrintable(at(x, y)));
            }
        }
}

void TestBenchArt::digits_data()
{
    // Segments a b c d e f g as bits 0..6.
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("segments");
    QTest::newRow("0") << QStringLiteral("Img_c0") << 0b0111111;
    // The lowest bit is segment a, so 0b0000110 lights b and c, the two strokes on the right.
    QTest::newRow("1") << QStringLiteral("Img_c1") << 0b0000110;
    QTest::newRow("2") << QStringLiteral("Img_c2") << 0b1011011;
    QTest::newRow("3") << QStringLiteral("Img_c3") << 0b1001111;
    QTest::newRow("4") << QStringLiteral("Img_c4") << 0b1100110;
    QTest::newRow("8") << QStringLiteral("Img_c8") << 0b1111111;
    QTest::newRow("9") << QStringLiteral("Img_c9") << 0b1101111;
}

void TestBenchArt::digits()
{
    QFETCH(QString, control);
    QFETCH(int, segments);
    const QImage img = probe::embeddedPicture(control.toStdString());
    QCOMPARE(img.size(), QSize(19, 33));
    // A point in the middle of each segment, in the order of the bits: top, upper right, lower
    // right, bottom, lower left, upper left, middle.
    const QPoint middle[7] = {{9, 2}, {16, 9}, {16, 23}, {9, 30}, {2, 23}, {2, 9}, {9, 16}};
    auto red = [](QRgb p) { return qRed(p) > 170 && qGreen(p) < 110 && qBlue(p) < 110; };
    for (int s = 0; s < 7; ++s) {
        const QRgb p = img.pixel(middle[s]);
        QCOMPARE(qAlpha(p), 255);
        // Unlit segments must be white, not merely less red, so a faint ghost of a segment fails
        // too.
        if (segments & (1 << s))
            QVERIFY2(red(p), qPrintable(QStringLiteral("segment %1 is not lit").arg(s)));
        else
            QVERIFY2(white(p), qPrintable(QStringLiteral("segment %1 is lit").arg(s)));
    }
    // The four corners and the two openings above and below the middle bar, which stay white
    // whichever segments are lit.
    for (const QPoint p : {QPoint(0, 0), QPoint(18, 0), QPoint(0, 32), QPoint(18, 32), QPoint(9, 9), QPoint(9, 23)})
        QVERIFY2(white(img.pixel(p)), qPrintable(at(p.x(), p.y())));
    // The segments have pale pink edges.
    int pink = 0;
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 19; ++x) {
            const QRgb p = img.pixel(x, y);
            // The truth value adds 0 or 1. The bounds on green and blue leave out both the full
            // red of a segment and the white ground.
            pink += qRed(p) > 235 && qGreen(p) > 120 && qGreen(p) < 225 && qBlue(p) > 120 && qBlue(p) < 225;
        }
    QVERIFY(pink > 10);
}

// needlesAtTheirZeros builds the program's window, so this test needs a full application object
// and not just a core one.
QTEST_MAIN(TestBenchArt)
#include "test_bench_art.moc"
