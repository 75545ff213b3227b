// The bench drawing: what paint_st puts where, for every state.
#include "app/picture_box.h"
#include "bench/bench_drawing.h"
#include "tests/support/lab_fixture.h"

#include <QLineF>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <cmath>

using testing_support::Lab;
using namespace bench;

namespace {

// QImage::pixel reports alpha 255 for an opaque format, so white is spelled with full alpha to
// compare equal without masking.
constexpr QRgb kWhite = 0xFFFFFFFF;

// Projects p onto the line through a and b, and clamps the foot of the perpendicular to the
// segment. For a = (0,0), b = (10,0), the point (5,3) gives t = 0.5 and distance 3, while (13,4)
// gives t = 1.3, clamped to 1, and distance 5 from b.
double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    // With a equal to b there is no direction to project on and the division would be by zero, so
    // t = 0 measures to a itself.
    const double t = len2 == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0);
    return QLineF(p, a + t * ab).length();
}

// Distance from a pixel's centre to the nearest wire's centre line.
double distanceToWires(QPoint px)
{
    // Pixel centres lie half a pixel in from the pixel's corner. The path points below get the
    // same shift, so a pixel lying on the path has distance 0.
    const QPointF c(px.x() + 0.5, px.y() + 0.5);
    double best = 1e9;
    for (const Wire &w : kWires) {
        const auto path = w.path();
        // Written as i + 1 < size because size is unsigned: size - 1 would wrap round for an empty
        // path.
        for (size_t i = 0; i + 1 < path.size(); ++i)
            best = std::min(best, distanceToSegment(c, QPointF(path[i]) + QPointF(0.5, 0.5),
                                                    QPointF(path[i + 1]) + QPointF(0.5, 0.5)));
    }
    return best;
}

// Tells the comparisons which pixels to leave alone because a wire or a dot may lie over them. A
// point off the bench counts as not near.
bool nearWireOrDot(QPoint px)
{
    // Worked out once for the whole bench.
    static const QImage mask = [] {
        // One byte per pixel, so scanLine(y)[x] below addresses pixel x directly. The new image
        // starts with undefined contents, and the loop writes each of its pixels.
        QImage m(kBenchSize, QImage::Format_Grayscale8);
        for (int y = 0; y < m.height(); ++y)
            for (int x = 0; x < m.width(); ++x) {
                // A straight wire 3 px wide has its pixel centres 0 or 1 from the centre line, so
                // a limit of 3.0 leaves a margin on both sides. The dots get a margin of 2 px in
                // the same way.
                bool near = distanceToWires({x, y}) < 3.0;
                for (const QRect &d : kDots)
                    near = near || d.adjusted(-2, -2, 2, 2).contains(x, y);
                m.scanLine(y)[x] = near ? 1 : 0;
            }
        return m;
    }();
    // The bounds test has to come first, since constScanLine must not be asked for a row outside
    // the mask.
    return mask.rect().contains(px) && mask.constScanLine(px.y())[px.x()] != 0;
}

// Compares the bench at `at` with a picture drawn there, pixel by pixel,
// wherever the picture is opaque and no wire passes.
bool regionShows(const QImage &bench, QPoint at, const QImage &picture, QString *why = nullptr)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // The whole picture has to fit on the bench at this place, because QImage::pixel gives
            // no usable colour outside the image.
            const QPoint b = at + QPoint(x, y);
            if (qAlpha(picture.pixel(x, y)) != 255 || nearWireOrDot(b))
                continue;
            // The alpha byte is forced to 255 on both sides, so only the colour decides.
            if ((bench.pixel(b) | 0xFF000000) != (picture.pixel(x, y) | 0xFF000000)) {
                if (why)
                    *why = QStringLiteral("differs at bench %1,%2").arg(b.x()).arg(b.y());
                return false;
            }
        }
    return true;
}

// One picture and the bench position of its top-left corner. The source is borrowed from the form,
// so a list of these must not outlive the Lab.
struct Drawn {
    QPoint at;
    const PictureBox *source;
};

// What covers the bench for a state, in drawing order, as the layout of the
// bench describes it.
QList<Drawn> drawnPictures(const TForm1 &f, int switchOn, int pos)
{
    // The order of this list matters: everyState treats each entry as covering the ones before it.
    QList<Drawn> out{{kBatteryAt, f.Img_akum}, {kRheostatAt, f.Img_reo}};
    // Positions 0 to 4 light a button and fill the display. Position 5, which the state table also
    // uses, adds neither.
    if (pos >= 0 && pos <= 4) {
        out.push_back({litButtonAt(pos), f.Img_kn});
        // Indexed by the digit's value. There is no picture for 5, 6 and 7, so kDisplayTable may
        // hold only 0 to 4, 8 and 9; another value would put a null source in the list, which
        // drawnBitmap dereferences.
        const PictureBox *digits[10] = {f.Img_c0, f.Img_c1, f.Img_c2, f.Img_c3, f.Img_c4,
                                        nullptr,  nullptr,  nullptr,  f.Img_c8, f.Img_c9};
        for (size_t i = 0; i < 4; ++i)
            out.push_back({kDigitPlaces[i], digits[kDisplayTable[size_t(pos)][i]]});
    }
    out.push_back({kSwitchAt, switchOn ? f.Img_vk1 : f.Img_vk0});
    out.push_back({kLampAt, f.Img_lamp});
    // Drawn for the open switch only, and after the lamp, so it covers whatever part of the lamp
    // it overlaps.
    if (!switchOn)
        out.push_back({kUnlitAt, f.Img_l});
    out.push_back({kAmmeterAt, f.Img_amp});
    out.push_back({kVoltmeterAt, f.Img_volt});
    return out;
}

// Uses the box's own transparent flag, so the expected picture leaves out the key colour exactly
// when the control is set to do so.
const QImage &drawnBitmap(const PictureBox *box) { return box->picture().bitmap(box->transparent()); }

} // namespace

// Compares the canvas that paint_st fills with an expectation built from the bench tables and the
// form's own pictures. Qt Test calls init before and cleanup after each data row, so every row
// starts from a new form and no state carries over.
class TestPaintSt : public QObject {
    Q_OBJECT

    std::unique_ptr<Lab> lab;
    TForm1 &form() { return *lab->form; }

    // Writes the state fields directly and then repaints, so no click handler takes part in the
    // result.
    void draw(int switchOn, int pos)
    {
        form().state.switch_on = switchOn;
        form().state.reo_pos = pos;
        form().paint_st();
    }

private slots:
    void init() { lab = std::make_unique<Lab>(); }
    void cleanup() { lab.reset(); }

    // Calls no draw(): what is checked is the picture that creating the Lab leaves behind, with
    // the switch open and the digits 0, 1, 8, 0 in the order of kDigitPlaces.
    void afterStartUp()
    {
        const QImage &bench = form().Img_osn->canvas();
        QCOMPARE(bench.size(), QSize(641, 473));
        QString why;
        QVERIFY2(regionShows(bench, {220, 398}, drawnBitmap(form().Img_kn), &why), qPrintable(why));
        const PictureBox *reading[4] = {form().Img_c0, form().Img_c1, form().Img_c8, form().Img_c0};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(regionShows(bench, kDigitPlaces[size_t(i)], drawnBitmap(reading[i]), &why), qPrintable(why));
        QVERIFY2(regionShows(bench, kSwitchAt, drawnBitmap(form().Img_vk0), &why), qPrintable(why));
        QVERIFY2(regionShows(bench, kUnlitAt, drawnBitmap(form().Img_l), &why), qPrintable(why));
        QCOMPARE(form().Img_str->pos(), QPoint(63, 72));
        QCOMPARE(form().Img_str1->pos(), QPoint(398, 72));
    }

    // Two switch states times six positions give 12 rows. The same table feeds
    // uncoveredPixelsAreWhite and redrawIsRepeatable.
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
        draw(switchOn, pos);
        const QImage &bench = form().Img_osn->canvas();
        QString why;

        // Each piece shows where it belongs, later pieces over earlier ones.
        const QList<Drawn> pieces = drawnPictures(form(), switchOn, pos);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const Drawn &d = pieces[i];
            const QImage &pic = drawnBitmap(d.source);
            // A separate ARGB32 copy, so that covered pixels can be made transparent without
            // touching the form's picture. regionShows then skips them, as it does all pixels that
            // are not opaque.
            QImage visible = pic.convertToFormat(QImage::Format_ARGB32);
            for (qsizetype j = i + 1; j < pieces.size(); ++j) { // blank out what later pieces cover
                const QImage &over = drawnBitmap(pieces[j].source);
                for (int y = 0; y < over.height(); ++y)
                    for (int x = 0; x < over.width(); ++x) {
                        // Converts a pixel of the later piece to the earlier piece's coordinates.
                        // With the later piece at (100,50) and the earlier at (90,40), pixel (2,3)
                        // becomes (12,13).
                        const QPoint local = pieces[j].at + QPoint(x, y) - d.at;
                        // A see-through pixel of the later piece covers nothing, so the earlier
                        // piece must still show there.
                        if (qAlpha(over.pixel(x, y)) == 255 && visible.rect().contains(local))
                            visible.setPixel(local, 0);
                    }
            }
            QVERIFY2(regionShows(bench, d.at, visible, &why),
                     qPrintable(d.source->objectName() + QLatin1Char(' ') + why));
        }

        // The buttons that are not lit show the rheostat box's own beige buttons.
        const QImage &box = drawnBitmap(form().Img_reo);
        for (int k = 0; k < 5; ++k) {
            if (k == pos)
                continue;
            // Button k sits at x = 10 + 26k, y = 61 inside the box picture, so button 4 starts at
            // x = 114.
            const QImage unlit = box.copy(10 + 26 * k, 61, 16, 16);
            QVERIFY2(regionShows(bench, litButtonAt(k), unlit, &why), qPrintable(why));
        }
        if (pos <= 4) {
            // The lit button's four see-through corners show the box beneath.
            const QPoint at = litButtonAt(pos);
            for (const QPoint c : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)})
                QCOMPARE(bench.pixel(at + c), box.pixel(at + c - kRheostatAt));
        } else {
            // Switched off: the display window stays white, no digit drawn.
            const QImage window = box.copy(17, 16, 79, 33);
            // The expected pixels come from the box picture itself, so a digit drawn over the
            // window would show up as a difference.
            QVERIFY(regionShows(bench, kRheostatAt + QPoint(17, 16), window));
        }
    }

    void uncoveredPixelsAreWhite_data() { everyState_data(); }
    void uncoveredPixelsAreWhite()
    {
        QFETCH(int, switchOn);
        QFETCH(int, pos);
        draw(switchOn, pos);
        const QImage &bench = form().Img_osn->canvas();
        // One bit per pixel, where setPixel takes an index of 0 or 1. The fill is needed because a
        // new QImage is not cleared.
        QImage covered(bench.size(), QImage::Format_Mono);
        covered.fill(0);
        for (const Drawn &d : drawnPictures(form(), switchOn, pos)) {
            const QImage &pic = drawnBitmap(d.source);
            for (int y = 0; y < pic.height(); ++y)
                for (int x = 0; x < pic.width(); ++x)
                    if (qAlpha(pic.pixel(x, y)) == 255)
                        covered.setPixel(d.at + QPoint(x, y), 1);
        }
        int seeThroughShown = 0;
        for (int y = 0; y < bench.height(); ++y)
            for (int x = 0; x < bench.width(); ++x) {
                const QPoint p(x, y);
                if (covered.pixelIndex(p) || nearWireOrDot(p))
                    continue;
                QVERIFY2(bench.pixel(p) == kWhite, qPrintable(QStringLiteral("not white at %1,%2").arg(x).arg(y)));
                // Key-coloured pixels of the battery and the lamp show the white bench.
                if (QRect(kBatteryAt, form().Img_akum->size()).contains(p)
                    || QRect(kLampAt, form().Img_lamp->size()).contains(p))
                    ++seeThroughShown;
            }
        // Keeps the test from passing emptily: if the see-through pixels of the battery and lamp
        // were counted as covered, the loop would skip them and prove nothing about them.
        QVERIFY(seeThroughShown > 500);
    }

    void wiresAndDots()
    {
        const QImage &bench = form().Img_osn->canvas();
        for (const Wire &w : kWires) {
            const auto path = w.path();
            for (size_t i = 0; i + 1 < path.size(); ++i) {
                const QPoint a = path[i], b = path[i + 1];
                // The walk goes one pixel at a time in a direction of -1, 0 or 1 per axis, so it
                // follows only level, upright or 45 degree segments. From (10,5) to (4,5) there
                // are 6 steps of (-1,0), and s <= steps includes the end point.
                const int steps = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
                const QPoint dir((b.x() > a.x()) - (b.x() < a.x()), (b.y() > a.y()) - (b.y() < a.y()));
                for (int s = 0; s <= steps; ++s) {
                    const QPoint p = a + s * dir;
                    QVERIFY2(bench.pixel(p) == kWireColour,
                             qPrintable(QStringLiteral("wire pixel %1,%2").arg(p.x()).arg(p.y())));
                }
            }
        }
        // Beside a wire, where nothing else is, the bench is white: the wire is 3 px wide.
        const QPoint besides[] = {{625, 300}, {615, 300}, {400, 436}, {400, 442}, {7, 320}, {13, 320},
                                  {100, 292}, {100, 298}, {280, 233}, {280, 239}};
        for (const QPoint p : besides)
            QVERIFY2(bench.pixel(p) == kWhite, qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        for (const QRect &dot : kDots) {
            int onlyDot = 0;
            for (int y = dot.top(); y <= dot.bottom(); ++y)
                for (int x = dot.left(); x <= dot.right(); ++x) {
                    const QPoint p(x, y);
                    // QRectF gives the true middle of the dot, whereas QRect::center rounds to
                    // whole pixels.
                    const double r = QLineF(QPointF(p) + QPointF(0.5, 0.5), QRectF(dot).center()).length();
                    // Keeps to pixels well inside the disc and at least 2.0 from any wire's centre
                    // line, so the colour found there can come only from the dot.
                    if (r < 2.6 && distanceToWires(p) >= 2.0) {
                        ++onlyDot;
                        QCOMPARE(bench.pixel(p), kWireColour);
                    }
                }
            QVERIFY2(onlyDot > 0, "no pixel of the dot lies off the wires");
            // Outside the dot's box, away from the wires, the bench is white.
            const QPoint outside = dot.bottomRight() + QPoint(2, 2);
            // QRect::bottomRight is the last pixel inside the rectangle, so adding 2 leaves a gap
            // of one pixel between the dot's box and the point tested.
            QCOMPARE(bench.pixel(outside), kWhite);
        }
    }

    void redrawIsRepeatable_data() { everyState_data(); }
    void redrawIsRepeatable()
    {
        QFETCH(int, switchOn);
        QFETCH(int, pos);
        draw(switchOn, pos);
        // copy() makes deep copies, which the redraws that follow cannot alter.
        const QImage bench = form().Img_osn->canvas().copy();
        const QImage schema = form().Img_shema->canvas().copy();
        // Both values differ from the first state: (pos + 2) % 6 takes 4 to 0 and 5 to 1. Anything
        // left over from this drawing would show in the comparison.
        draw(1 - switchOn, (pos + 2) % 6); // something else in between
        draw(switchOn, pos);
        QVERIFY(form().Img_osn->canvas() == bench);
        QVERIFY(form().Img_shema->canvas() == schema);
    }

    void circuitDiagramCopy()
    {
        PictureBox *schema = form().Img_shema;
        QCOMPARE(schema->size(), QSize(293, 180));
        const QImage &canvas = schema->canvas();
        QCOMPARE(canvas.size(), QSize(293, 180));
        const QImage &diagram = drawnBitmap(form().Img_sh1);
        QCOMPARE(diagram.size(), QSize(293, 174));
        int ink = 0;
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 293; ++x) {
                const QRgb c = canvas.pixel(x, y);
                // The row test must come first: the diagram is 174 rows high and the canvas 180,
                // so the last 6 rows have no diagram pixel to ask for.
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
        // Holds whichever colour the corner has: it is see-through exactly when the canvas is
        // white there.
        QCOMPARE(qAlpha(shown.pixel(292, 0)) == 0, canvas.pixel(292, 0) == kWhite);
        for (int y = 0; y < 174; ++y)
            for (int x = 0; x < 293; ++x)
                if (canvas.pixel(x, y) != kWhite)
                    QCOMPARE(qAlpha(shown.pixel(x, y)), 255);
    }

    // Changes the state without calling paint_st and then clicks through the screens. If one of
    // the clicks repainted the bench, the closed switch would appear and the canvases would
    // differ.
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
