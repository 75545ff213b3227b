// The bench as paint_st yields it, whatever it drew before, equals the whole
// bench drawn afresh here from the pictures: white, every picture at its
// place in drawing order, the wires and the dots over them. Every state is
// reached from every other, at the device-pixel ratio the test runs at
// (QT_SCALE_FACTOR: 1, or 2 for the double-size canvas).
#include "window/widgets/picture_box.h"
#include "tests/support/bench_pieces.h"
#include "tests/support/bench_wires.h"
#include "tests/support/lab_fixture.h"

#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using testing_support::drawBench;
using testing_support::Lab;

namespace {

const QSize kBench(641, 473);

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

// Gathers the regions a widget is asked to paint.
class PaintRegions : public QObject {
public:
    explicit PaintRegions(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;
    QRegion region;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            region += static_cast<QPaintEvent *>(e)->region();
        }
        return false;
    }
};

// The whole bench drawn in one go on a bitmap like the bench's own.
QImage reference(const TForm1 &f, int switchOn, int pos, qreal ratio)
{
    QImage img((QSizeF(kBench) * ratio).toSize(), QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::white);
    QPainter p(&img);
    for (const testing_support::Piece &piece : testing_support::pieces(switchOn, pos)) {
        const auto *box = f.findChild<PictureBox *>(QLatin1String(piece.control));
        Q_ASSERT(box);
        box->picture().draw(p, piece.at, piece.keyed);
    }
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // On a finer bitmap the pen runs through the middles of the points' pixels.
    const qreal middle = ratio == 1.0 ? 0.0 : 0.5;
    const auto dot = [&p](QRectF box) { p.drawEllipse(box.adjusted(1.5, 1.5, -1.5, -1.5)); };
    const auto &wires = testing_support::kBenchWires;
    for (qsizetype i = 0; i < wires.size(); ++i) {
        p.translate(middle, middle);
        p.drawPolyline(wires[i].data(), int(wires[i].size()));
        p.translate(-middle, -middle);
        if (i == 5)
            dot(QRectF(367, 234, 6, 6));
        if (i == 6)
            dot(QRectF(558, 234, 6, 6));
    }
    return img;
}

// Where two bitmaps first differ, or nothing.
QString differs(const QImage &got, const QImage &want)
{
    if (got.size() != want.size() || got.devicePixelRatio() != want.devicePixelRatio())
        return QStringLiteral("%1 x %2 at %3, not %4 x %5 at %6")
            .arg(got.width()).arg(got.height()).arg(got.devicePixelRatio())
            .arg(want.width()).arg(want.height()).arg(want.devicePixelRatio());
    if (got.format() == want.format() && got == want)
        return {};
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if ((got.pixel(x, y) | 0xFF000000u) != (want.pixel(x, y) | 0xFF000000u))
                return QStringLiteral("%1 instead of %2 at device pixel %3,%4")
                    .arg(got.pixel(x, y), 8, 16).arg(want.pixel(x, y), 8, 16).arg(x).arg(y);
    return {};
}

qreal expectedRatio()
{
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    return factor.isEmpty() ? 1.0 : factor.toDouble();
}

struct State {
    int switchOn;
    int pos;
};

QList<State> everyState()
{
    QList<State> out;
    for (int on : {0, 1})
        for (int pos = 0; pos <= 5; ++pos)
            out.push_back({on, pos});
    return out;
}

QString name(State s) { return QStringLiteral("switch %1, position %2").arg(s.switchOn).arg(s.pos); }

} // namespace

class TestBenchCache : public QObject {
    Q_OBJECT

    std::unique_ptr<Lab> lab;
    TForm1 &form() { return *lab->form; }

private slots:
    void init() { lab = std::make_unique<Lab>(); }
    void cleanup() { lab.reset(); }

    void atTheScreensRatio()
    {
        QCOMPARE(form().devicePixelRatioF(), expectedRatio());
        QCOMPARE(form().Img_osn->canvas().devicePixelRatio(), expectedRatio());
    }

    void startUpBench()
    {
        // Open at position 0, read before anything else asks for the bench.
        const QString why = differs(form().Img_osn->canvas(), reference(form(), 0, 0, expectedRatio()));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    void everyStateAfterEveryOther_data()
    {
        QTest::addColumn<int>("firstOn");
        QTest::addColumn<int>("firstPos");
        for (const State s : everyState())
            QTest::addRow("first %s", qPrintable(name(s))) << s.switchOn << s.pos;
    }
    void everyStateAfterEveryOther()
    {
        // The first state drawn in a window decides what is drawn once; every
        // other state, reached from every state, is still drawn whole.
        QFETCH(int, firstOn);
        QFETCH(int, firstPos);
        const qreal ratio = form().devicePixelRatioF();
        QList<QImage> want;
        for (const State s : everyState())
            want.push_back(reference(form(), s.switchOn, s.pos, ratio));
        drawBench(form(), firstOn, firstPos);
        const QList<State> states = everyState();
        for (qsizetype from = 0; from < states.size(); ++from)
            for (qsizetype to = 0; to < states.size(); ++to) {
                drawBench(form(), states[from].switchOn, states[from].pos);
                drawBench(form(), states[to].switchOn, states[to].pos);
                const QString why = differs(form().Img_osn->canvas(), want[to]);
                QVERIFY2(why.isEmpty(), qPrintable(name(states[from]) + QStringLiteral(" then ")
                                                   + name(states[to]) + QStringLiteral(": ") + why));
            }
    }

    void repaintsOnlyWhatChanged_data()
    {
        QTest::addColumn<int>("fromOn");
        QTest::addColumn<int>("fromPos");
        for (const State s : everyState())
            QTest::addRow("from %s", qPrintable(name(s))) << s.switchOn << s.pos;
    }
    void repaintsOnlyWhatChanged()
    {
        // Going from one state to another, the bench control is repainted
        // where a piece differs between the two (a piece that is in one and
        // not the other, at its place and size), within three pixels of those
        // pieces and nowhere else (a margin for a smoothed edge); every bitmap pixel that changed lies in it.
        QFETCH(int, fromOn);
        QFETCH(int, fromPos);
        TForm1 &f = form();
        f.show();
        f.Button2->click();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Every state once, so the bench has met both switch states.
        for (const State s : everyState())
            drawBench(f, s.switchOn, s.pos);
        const qreal ratio = f.devicePixelRatioF();
        const auto key = [](const testing_support::Piece &p) {
            return QStringLiteral("%1@%2,%3").arg(QLatin1String(p.control)).arg(p.at.x()).arg(p.at.y());
        };
        for (const State to : everyState()) {
            drawBench(f, fromOn, fromPos);
            QCoreApplication::processEvents();
            const QImage before = f.Img_osn->canvas().copy();
            PaintRegions painted(f.Img_osn);
            drawBench(f, to.switchOn, to.pos);
            const QImage after = f.Img_osn->canvas();

            QStringList was, now;
            QList<QRect> differing;
            for (const auto &p : testing_support::pieces(fromOn, fromPos))
                was << key(p);
            for (const auto &p : testing_support::pieces(to.switchOn, to.pos))
                now << key(p);
            for (const bool first : {true, false})
                for (const auto &p : testing_support::pieces(first ? fromOn : to.switchOn, first ? fromPos : to.pos))
                    if (!(first ? now : was).contains(key(p))) {
                        const auto *box = f.findChild<PictureBox *>(QLatin1String(p.control));
                        differing.push_back(QRect(p.at, box->picture().size()));
                    }
            const QString what = QStringLiteral("from ") + name({fromOn, fromPos}) + QStringLiteral(" to ") + name(to);
            if (differing.isEmpty()) {
                QCoreApplication::processEvents();
                QVERIFY2(painted.paints == 0, qPrintable(what));
                continue;
            }
            QTRY_VERIFY2(painted.paints > 0, qPrintable(what));
            QCoreApplication::processEvents();
            QRegion allowed;
            for (const QRect r : differing) {
                QVERIFY2((QRegion(r) - painted.region).isEmpty(),
                         qPrintable(what + QStringLiteral(": not repainted at %1,%2 %3 x %4")
                                               .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
                allowed += r.adjusted(-3, -3, 3, 3);
            }
            const QRegion beyond = painted.region - allowed;
            QVERIFY2(beyond.isEmpty(), qPrintable(what + QStringLiteral(": repainted beyond, at %1,%2 %3 x %4")
                                                             .arg(beyond.boundingRect().x()).arg(beyond.boundingRect().y())
                                                             .arg(beyond.boundingRect().width())
                                                             .arg(beyond.boundingRect().height())));
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x)
                    if (after.pixel(x, y) != before.pixel(x, y) && !painted.region.contains(QPoint(int(x / ratio), int(y / ratio))))
                        QFAIL(qPrintable(what + QStringLiteral(": device pixel %1,%2 changed, not repainted").arg(x).arg(y)));
        }
    }

    void oneDevicePixelAfterTwo()
    {
        // A canvas of another ratio handed to the bench is drawn at its own.
        drawBench(form(), 1, 3);
        QImage &canvas = form().Img_osn->canvas();
        const qreal other = canvas.devicePixelRatio() == 1.0 ? 2.0 : 1.0;
        canvas = QImage((QSizeF(kBench) * other).toSize(), QImage::Format_RGB32);
        canvas.setDevicePixelRatio(other);
        drawBench(form(), 0, 2);
        const QString why = differs(form().Img_osn->canvas(), reference(form(), 0, 2, other));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    void drawnOverByAnotherStillWhole()
    {
        // Whatever else drew on the bench's bitmap is gone at the next redraw.
        drawBench(form(), 1, 3);
        {
            QPainter p(&form().Img_osn->canvas());
            p.fillRect(QRect(0, 0, 641, 473), Qt::black);
        }
        drawBench(form(), 1, 2); // a switch state met already
        const QString why = differs(form().Img_osn->canvas(), reference(form(), 1, 2, expectedRatio()));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    void diagramCopyUnchangedByRedraws()
    {
        // The diagram over a white surface of the control's own size, however
        // often the bench is drawn.
        const qreal ratio = form().devicePixelRatioF();
        QImage want((QSizeF(293, 180) * ratio).toSize(), QImage::Format_RGB32);
        want.setDevicePixelRatio(ratio);
        want.fill(Qt::white);
        {
            QPainter p(&want);
            form().Img_sh1->drawPicture(p, {0, 0});
        }
        for (const State s : everyState()) {
            drawBench(form(), s.switchOn, s.pos);
            const QString why = differs(form().Img_shema->canvas(), want);
            QVERIFY2(why.isEmpty(), qPrintable(name(s) + QStringLiteral(": ") + why));
        }
    }

    void needleStepRepaintsOnlyTheBench()
    {
        // The bench covers every pixel of its place: a needle step over it
        // repaints the needle and the bench beneath, not the group box's frame
        // nor the panel behind them.
        TForm1 &f = form();
        f.show();
        f.Button2->click();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCoreApplication::processEvents();
        PaintCounter box(f.GroupBox3), panel(f.P3), bench(f.Img_osn), needle(f.Img_str);
        f.Img_str->move(f.Img_str->x() + 10, f.Img_str->y());
        QTRY_VERIFY(bench.paints > 0);
        QCoreApplication::processEvents();
        QVERIFY(needle.paints > 0);
        QCOMPARE(box.paints, 0);
        QCOMPARE(panel.paints, 0);
    }

    void firstShownAsStartUpLeftIt()
    {
        // The bench the experiment screen first shows is the one start-up
        // drew, even when the integers have moved on since without a redraw
        // (as in the middle of a slide).
        TForm1 &f = form();
        f.state.switch_on = 1;
        f.state.reo_pos = 3;
        f.show();
        f.Button2->click();
        const qreal r = f.devicePixelRatioF();
        QImage want = reference(f, 0, 0, r);
        QImage part = f.GroupBox3->grab().toImage().copy(QRect(QPoint(8, 16) * r, want.size()));
        part = part.convertToFormat(QImage::Format_RGB32);
        part.setDevicePixelRatio(r);
        // The needles stand over the instruments: compare beside them.
        for (QImage *image : {&part, &want}) {
            QPainter p(image);
            for (const QRect needle : {f.Img_str->geometry(), f.Img_str1->geometry()})
                p.fillRect(needle.translated(-8, -16), Qt::white);
        }
        const QString why = differs(part, want);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
};

QTEST_MAIN(TestBenchCache)
#include "test_bench_cache.moc"
