// The bench drawing: what paint_st puts where, for every state, and where the
// needles stand over the drawn scales. Every place below is written out here
// as the bench was laid out; none is read from the program's own tables, so
// a number changed there shows up as a difference.
#include "window/widgets/picture_box.h"
#include "tests/support/bench_pieces.h"
#include "tests/support/bench_wires.h"
#include "tests/support/lab_fixture.h"

#include <QGroupBox>
#include <QLineF>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <cmath>

using testing_support::drawBench;
using testing_support::Lab;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kSilver = 0xFFC0C0C0;
const QSize kBench(641, 473);

using testing_support::kLitButtonX;
using testing_support::kLitButtonY;
using testing_support::Piece;
using testing_support::pieces;

const QList<QList<QPoint>> &kWirePaths = testing_support::kBenchWires;

// The two junction dots: the pixels each 6 x 6 ellipse may cover.
const QRect kDotBoxes[2] = {QRect(367, 234, 6, 6), QRect(558, 234, 6, 6)};

const QImage &pictureOf(const TForm1 &f, const char *control, bool keyed)
{
    const auto *box = f.findChild<PictureBox *>(QLatin1String(control));
    Q_ASSERT(box);
    return box->picture().bitmap(keyed);
}

// The bench as its pictures alone make it: white, each picture at its place.
QImage composed(const TForm1 &f, int switchOn, int pos)
{
    QImage img(kBench, QImage::Format_RGB32);
    img.fill(kWhite);
    QPainter p(&img);
    for (const Piece &piece : pieces(switchOn, pos))
        p.drawImage(piece.at, pictureOf(f, piece.control, piece.keyed));
    return img;
}

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0);
    return QLineF(p, a + t * ab).length();
}

QPoint unit(QPoint from, QPoint to)
{
    return {(to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y())};
}

// What each bench pixel must show where the wires and the dots pass.
enum class Must : uchar {
    Pictures, // 2 px or more from every wire: the pictures alone
    Silver,   // on a wire's centre line, or beside it along its straight run
    Free,     // diagonally next to a corner or an end, where the pen's finish decides
    DotOrWhite,
};

const std::vector<Must> &rules()
{
    static const std::vector<Must> map = [] {
        const int w = kBench.width();
        std::vector<Must> m(size_t(w * kBench.height()), Must::Pictures);
        const auto cell = [&](QPoint p) -> Must & { return m[size_t(p.y() * w + p.x())]; };
        for (int y = 0; y < kBench.height(); ++y)
            for (int x = 0; x < w; ++x) {
                double d = 1e9;
                for (const auto &path : kWirePaths)
                    for (qsizetype i = 0; i + 1 < path.size(); ++i)
                        d = std::min(d, distanceToSegment(QPointF(x, y), path[i], path[i + 1]));
                if (d < 2.0)
                    cell({x, y}) = Must::Free;
            }
        for (const QRect &box : kDotBoxes)
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    if (cell({x, y}) == Must::Pictures)
                        cell({x, y}) = Must::DotOrWhite;
        // The 3 px pen: the centre line from end to end, and one pixel either
        // side of it between the ends.
        for (const auto &path : kWirePaths)
            for (qsizetype i = 0; i + 1 < path.size(); ++i) {
                const QPoint a = path[i], b = path[i + 1], dir = unit(a, b), side(dir.y(), dir.x());
                const int len = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
                for (int s = 0; s <= len; ++s) {
                    cell(a + s * dir) = Must::Silver;
                    if (s > 0 && s < len) {
                        cell(a + s * dir + side) = Must::Silver;
                        cell(a + s * dir - side) = Must::Silver;
                    }
                }
            }
        return m;
    }();
    return map;
}

Must rule(QPoint p) { return rules()[size_t(p.y() * kBench.width() + p.x())]; }

QString at(QPoint p) { return QStringLiteral("at bench %1,%2").arg(p.x()).arg(p.y()); }

// The wires drawn over the pictures from the points above. How a 3 px pen is
// finished at corners and ends is the drawing library's; this one has round
// ones, as the bench is drawn.
QImage withWires(const QImage &pictures)
{
    QImage img = pictures.copy();
    QPainter p(&img);
    p.setPen(QPen(QColor::fromRgb(kSilver), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const auto &path : kWirePaths)
        p.drawPolyline(path.data(), int(path.size()));
    return img;
}

// The bench's drawing checked against the pictures and the wires, pixel by
// pixel. Where the pen's finish decides (next to corners and ends) the
// pixels are those of the same wires drawn here; the dots' boxes and their
// edges are junctionDots' part.
QString benchDiffers(const QImage &bench, const QImage &pictures)
{
    if (bench.size() != kBench)
        return QStringLiteral("bench is %1 x %2").arg(bench.width()).arg(bench.height());
    const QImage wired = withWires(pictures);
    for (int y = 0; y < kBench.height(); ++y)
        for (int x = 0; x < kBench.width(); ++x) {
            const QPoint p(x, y);
            const QRgb got = bench.pixel(p);
            switch (rule(p)) {
            case Must::Silver:
                if (got != kSilver)
                    return QStringLiteral("no wire ") + at(p);
                break;
            case Must::DotOrWhite:
                if (got != kSilver && got != kWhite)
                    return QStringLiteral("neither dot nor its middle ") + at(p);
                break;
            case Must::Pictures:
                if (got != pictures.pixel(p))
                    return QStringLiteral("%1 where the pictures show %2 ")
                               .arg(got, 8, 16).arg(pictures.pixel(p), 8, 16) + at(p);
                break;
            case Must::Free:
                if (!kDotBoxes[0].adjusted(-1, -1, 1, 1).contains(p) && !kDotBoxes[1].adjusted(-1, -1, 1, 1).contains(p)
                    && got != wired.pixel(p))
                    return QStringLiteral("wire's corner or end differs ") + at(p);
                break;
            }
        }
    return {};
}

} // namespace

class TestPaintSt : public QObject {
    Q_OBJECT

    std::unique_ptr<Lab> lab;
    TForm1 &form() { return *lab->form; }

private slots:
    void init() { lab = std::make_unique<Lab>(); }
    void cleanup() { lab.reset(); }

    void afterStartUp()
    {
        // Open, position 0: lit button at 220, 0180, the open switch and the
        // unlit lamp's overlay; the needles at their zeros.
        const QImage &bench = form().Img_osn->canvas();
        const QString why = benchDiffers(bench, composed(form(), 0, 0));
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(form().Img_osn->geometry(), QRect(8, 16, 641, 473));
        QCOMPARE(form().Img_str->geometry(), QRect(63, 72, 10, 42));
        QCOMPARE(form().Img_str1->geometry(), QRect(398, 72, 10, 42));
    }

    void everyState_data()
    {
        QTest::addColumn<int>("switchOn");
        QTest::addColumn<int>("pos");
        for (int on : {0, 1})
            for (int pos = 0; pos <= 5; ++pos)
                QTest::addRow("switch %s, position %d", on ? "closed" : "open", pos) << on << pos;
    }
    void everyState()
    {
        QFETCH(int, switchOn);
        QFETCH(int, pos);
        drawBench(form(), switchOn, pos);
        const QImage &bench = form().Img_osn->canvas();
        const QString why = benchDiffers(bench, composed(form(), switchOn, pos));
        QVERIFY2(why.isEmpty(), qPrintable(why));

        // The buttons that are not lit show the rheostat box's own; the lit
        // one's four see-through corners show the box beneath it.
        const QImage &box = pictureOf(form(), "Img_reo", false);
        for (int k = 0; k < 5; ++k) {
            const QPoint button(kLitButtonX[k], kLitButtonY);
            const QPoint inBox = button - QPoint(210, 337);
            for (const QPoint c : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)})
                QCOMPARE(bench.pixel(button + c), box.pixel(inBox + c));
            const bool lit = bench.copy(QRect(button, QSize(16, 16))) != box.copy(QRect(inBox, QSize(16, 16)));
            QCOMPARE(lit, k == pos);
        }
        if (pos == 5) {
            // Switched off: the display window shows the box alone, no digit.
            const QRect window(227, 353, 287 + 19 - 227, 33);
            QCOMPARE(bench.copy(window), box.copy(window.translated(-210, -337)).convertToFormat(bench.format()));
        }
    }

    void seeThroughShowsWhatIsBeneath_data() { everyState_data(); }
    void seeThroughShowsWhatIsBeneath()
    {
        // Key-coloured pixels of the battery and the lamp show the white bench.
        QFETCH(int, switchOn);
        QFETCH(int, pos);
        drawBench(form(), switchOn, pos);
        const QImage &bench = form().Img_osn->canvas();
        int shown = 0;
        for (const auto &[control, place] : {std::pair{"Img_akum", QPoint(22, 312)}, std::pair{"Img_lamp", QPoint(410, 180)}}) {
            const QImage &keyed = pictureOf(form(), control, true);
            for (int y = 0; y < keyed.height(); ++y)
                for (int x = 0; x < keyed.width(); ++x) {
                    const QPoint b = place + QPoint(x, y);
                    if (qAlpha(keyed.pixel(x, y)) == 0 && rule(b) == Must::Pictures) {
                        // Img_l lies over the lamp while the switch is open.
                        if (!switchOn && QRect(442, 200, 59, 71).contains(b))
                            continue;
                        QVERIFY2(bench.pixel(b) == kWhite, qPrintable(at(b)));
                        ++shown;
                    }
                }
        }
        QVERIFY(shown > 500);
    }

    void junctionDots()
    {
        // Each dot is six pixels across in its box's middle rows and four in
        // the rows above and below them; around its box the bench shows no
        // more of it.
        const QImage &bench = form().Img_osn->canvas();
        for (const QRect &box : kDotBoxes) {
            for (int y = box.top() + 1; y <= box.top() + 4; ++y) {
                const bool middle = y == box.top() + 2 || y == box.top() + 3;
                for (int x = box.left() + (middle ? 0 : 1); x <= box.right() - (middle ? 0 : 1); ++x)
                    QVERIFY2(bench.pixel(x, y) == kSilver, qPrintable(at({x, y})));
            }
            for (int y = box.top() - 3; y <= box.bottom() + 3; ++y)
                for (int x = box.left() - 3; x <= box.right() + 3; ++x)
                    if (!box.contains(x, y) && rule({x, y}) == Must::Pictures)
                        QVERIFY2(bench.pixel(x, y) == kWhite, qPrintable(at({x, y})));
        }
    }

    void wireEnds()
    {
        // A wire stops at its last point. The 3 px pen's end reaches half its
        // width past that point: with pixels sampled at their centres, one
        // more pixel at a left or top end, none at a right or bottom one.
        // Past that the bench shows what lies beneath, unless another wire
        // passes there.
        const QImage &bench = form().Img_osn->canvas();
        const QImage pictures = composed(form(), 0, 0);
        int seen = 0;
        for (qsizetype w = 0; w < kWirePaths.size(); ++w) {
            const auto &path = kWirePaths[w];
            for (const auto &[end, before] : {std::pair{path.first(), path[1]}, std::pair{path.last(), path[path.size() - 2]}}) {
                const QPoint dir = unit(before, end);
                const int reach = (dir.x() < 0 || dir.y() < 0) ? 1 : 0;
                double others = 1e9;
                for (qsizetype o = 0; o < kWirePaths.size(); ++o)
                    for (qsizetype i = 0; o != w && i + 1 < kWirePaths[o].size(); ++i)
                        others = std::min(others, distanceToSegment(end + 2 * dir, kWirePaths[o][i], kWirePaths[o][i + 1]));
                if (others < 2.0)
                    continue; // wire 6 ends on wire 5
                ++seen;
                for (int k = 0; k <= reach; ++k)
                    QVERIFY2(bench.pixel(end + k * dir) == kSilver, qPrintable(at(end + k * dir)));
                const QPoint past = end + (reach + 1) * dir;
                QVERIFY2(bench.pixel(past) == pictures.pixel(past), qPrintable(at(past)));
            }
        }
        QCOMPARE(seen, 14 - 1);
    }

    // The needles over the drawn scales: at each rest offset n the tip's two
    // columns stand over the instruments' tick at 24 + n, in the rows just
    // below the long ticks' ends.
    void needleTipsOverTheTicks_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("ammeterLeft");
        QTest::addColumn<int>("voltmeterLeft");
        QTest::addColumn<int>("tickA"); // group-box columns of the ticks under the tips
        QTest::addColumn<int>("tickV");
        QTest::newRow("open, at zero") << -1 << 63 << 398 << 67 << 402;
        QTest::newRow("closed at 0") << 0 << 213 << 548 << 217 << 552;
        QTest::newRow("closed at 1") << 1 << 183 << 518 << 187 << 522;
        QTest::newRow("closed at 2") << 2 << 153 << 488 << 157 << 492;
        QTest::newRow("closed at 3") << 3 << 123 << 458 << 127 << 462;
        QTest::newRow("closed at 4") << 4 << 93 << 428 << 97 << 432;
    }
    void needleTipsOverTheTicks()
    {
        QFETCH(int, position);
        QFETCH(int, ammeterLeft);
        QFETCH(int, voltmeterLeft);
        QFETCH(int, tickA);
        QFETCH(int, tickV);
        TForm1 &f = form();
        testing_support::skipPauses(f);
        f.show();
        f.Button2->click();
        if (position >= 0) {
            PictureBox *targets[] = {f.Img_kl0, f.Img_kl1, f.Img_kl2, f.Img_kl3, f.Img_kl4};
            QTest::mouseClick(targets[position], Qt::LeftButton);
            QTest::mouseClick(f.Img_vkl, Qt::LeftButton);
        }
        QCOMPARE(f.Img_str->geometry(), QRect(ammeterLeft, 72, 10, 42));
        QCOMPARE(f.Img_str1->geometry(), QRect(voltmeterLeft, 72, 10, 42));

        const QImage shown = f.GroupBox3->grab().toImage();
        const auto dark = [&](int x, int y) { return qGray(shown.pixel(x, y)) < 90; };
        for (const auto &[tick, face] : {std::pair{tickA, 8 + 35}, std::pair{tickV, 8 + 370}}) {
            // The needle's tip: rows 72..79 of the group box, dark in exactly
            // two columns of the instrument's face, the tick's and the next.
            for (int y = 72; y <= 79; ++y)
                for (int x = face + 13; x <= face + 184; ++x)
                    QVERIFY2(dark(x, y) == (x == tick || x == tick + 1),
                             qPrintable(QStringLiteral("tip row %1, column %2").arg(y).arg(x)));
            // The drawn long tick above it: rows 45..54 of the instrument,
            // 16 lower in the group box, one column wide.
            for (int y = 16 + 45; y <= 16 + 54; ++y) {
                QVERIFY2(dark(tick, y), qPrintable(QStringLiteral("tick row %1, column %2").arg(y).arg(tick)));
                if (y > 16 + 45) {
                    QVERIFY(!dark(tick - 1, y));
                    QVERIFY(!dark(tick + 1, y));
                }
            }
            QVERIFY(!dark(tick, 16 + 55));
        }
    }

    void clickTargetsOverTheButtons()
    {
        // Group-box coordinates: the bench bitmap at (8, 16), each position's
        // target over its drawn button, the switch's over the switch's middle.
        QCOMPARE(form().Img_osn->geometry(), QRect(8, 16, 641, 473));
        const int left[5] = {228, 254, 280, 306, 332};
        const PictureBox *targets[5] = {form().Img_kl0, form().Img_kl1, form().Img_kl2, form().Img_kl3, form().Img_kl4};
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(targets[k]->geometry(), QRect(left[k], 414, 16, 16));
            QCOMPARE(targets[k]->geometry().topLeft() - QPoint(8, 16), QPoint(kLitButtonX[k], kLitButtonY));
        }
        QCOMPARE(form().Img_vkl->geometry(), QRect(56, 208, 65, 60));
    }

    void redrawIsRepeatable_data() { everyState_data(); }
    void redrawIsRepeatable()
    {
        QFETCH(int, switchOn);
        QFETCH(int, pos);
        drawBench(form(), switchOn, pos);
        const QImage bench = form().Img_osn->canvas().copy();
        const QImage schema = form().Img_shema->canvas().copy();
        drawBench(form(), 1 - switchOn, (pos + 2) % 6); // something else in between
        drawBench(form(), switchOn, pos);
        QVERIFY(form().Img_osn->canvas() == bench);
        QVERIFY(form().Img_shema->canvas() == schema);
    }

    void circuitDiagramCopy()
    {
        PictureBox *schema = form().Img_shema;
        QCOMPARE(schema->size(), QSize(293, 180));
        const QImage &canvas = schema->canvas();
        QCOMPARE(canvas.size(), QSize(293, 180));
        const QImage &diagram = pictureOf(form(), "Img_sh1", true);
        QCOMPARE(diagram.size(), QSize(293, 174));
        int ink = 0;
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 293; ++x) {
                const QRgb c = canvas.pixel(x, y);
                const bool diagramInk = y < 174 && qAlpha(diagram.pixel(x, y)) == 255;
                if (diagramInk) {
                    QCOMPARE(c, diagram.pixel(x, y) | 0xFF000000);
                    ink += qRed(c) <= 3 && qGreen(c) <= 3 && qBlue(c) <= 3;
                } else {
                    QCOMPARE(c, kWhite); // the last 6 rows included
                }
            }
        QVERIFY(ink > 100);
        // White lets the panel show through; the ink is shown.
        const QImage shown = schema->shownCanvas();
        QCOMPARE(qAlpha(shown.pixel(0, 179)), 0);
        QCOMPARE(qAlpha(shown.pixel(292, 0)) == 0, canvas.pixel(292, 0) == kWhite);
        for (int y = 0; y < 174; ++y)
            for (int x = 0; x < 293; ++x)
                if (canvas.pixel(x, y) != kWhite)
                    QCOMPARE(qAlpha(shown.pixel(x, y)), 255);
    }

    void screenSwitchingDoesNotRedraw()
    {
        const QImage before = form().Img_osn->canvas().copy();
        form().state.switch_on = 1; // a change paint_st would show
        form().Button2->click();
        form().Button1->click();
        form().Button4->click();
        QVERIFY(form().Img_osn->canvas() == before);
    }
};

QTEST_MAIN(TestPaintSt)
#include "test_paint_st.moc"
