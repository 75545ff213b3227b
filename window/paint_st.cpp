// The bench drawing: the whole bench bitmap of Img_osn, redrawn from the
// switch and the rheostat position, and the circuit diagram copied onto Img_shema.
#include "window/accessibility.h"
#include "window/form1.h"
#include "window/keyboard.h"
#include "window/reporter.h"
#include "window/widgets/picture_box.h"
#include "bench/bench_drawing.h"
#include "bench/picture.h"

#include <QPainter>
#include <QRegion>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace {

struct Pieces {
    PictureBox *battery, *rheostat, *litButton, *switchOpen, *switchClosed, *lamp, *unlit, *ammeter, *voltmeter;
    const std::array<PictureBox *, 10> &digits;
};

// The lit button and the display digits of a position 0..4; none for 5.
void drawRheostatPieces(QPainter &p, const Pieces &s, int reoPos)
{
    using namespace bench;
    if (reoPos < 0 || reoPos >= int(kDisplayTable.size()))
        return;
    s.litButton->drawPicture(p, litButtonAt(reoPos));
    const auto &digits = kDisplayTable[size_t(reoPos)];
    for (size_t i = 0; i < digits.size(); ++i)
        if (PictureBox *digit = s.digits[size_t(digits[i])])
            digit->drawPicture(p, kDigitPlaces[i]);
}

// The whole bench in drawing order, over white.
void drawWhole(QImage &canvas, const Pieces &s, int switchOn, int reoPos)
{
    using namespace bench;
    QPainter p(&canvas);
    p.setBrush(Qt::white);
    p.fillRect(canvas.rect(), Qt::white);
    s.battery->drawPicture(p, kBatteryAt);
    s.rheostat->drawPicture(p, kRheostatAt);
    drawRheostatPieces(p, s, reoPos);
    (switchOn == 1 ? s.switchClosed : s.switchOpen)->drawPicture(p, kSwitchAt);
    s.lamp->drawPicture(p, kLampAt);
    if (switchOn == 0)
        s.unlit->drawPicture(p, kUnlitAt);
    s.ammeter->drawPicture(p, kAmmeterAt);
    s.voltmeter->drawPicture(p, kVoltmeterAt);

    p.setPen(QPen(QColor::fromRgb(kWireColour), kWireWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const auto dot = [&p](QRect box) {
        // The pen stays inside the 6 x 6 box; the white brush fills the middle.
        const qreal half = kWireWidth / 2.0;
        p.drawEllipse(QRectF(box).adjusted(half, half, -half, -half));
    };
    // A wire's points name its middle pixels. One device pixel per bench
    // pixel, the 3 px pen lies on them as it is; on a finer bitmap the pen
    // is centred on the pixels' middles, to cover the same bench pixels.
    const qreal middle = canvas.devicePixelRatio() == 1.0 ? 0.0 : 0.5;
    for (size_t i = 0; i < kWires.size(); ++i) {
        const auto path = kWires[i].path();
        p.translate(middle, middle);
        p.drawPolyline(path.data(), int(path.size()));
        p.translate(-middle, -middle);
        for (size_t d = 0; d < kDots.size(); ++d)
            if (kDotAfterWire[d] == int(i) + 1)
                dot(kDots[d]);
    }
}

// Device pixels of a bench rectangle, with a margin for a smoothly scaled
// picture's edge.
QRect deviceRect(QRect bench, qreal ratio, const QImage &within)
{
    const QRectF r(QPointF(bench.topLeft()) * ratio, QSizeF(bench.size()) * ratio);
    return QRect(QPoint(int(r.left()) - 2, int(r.top()) - 2), QPoint(int(r.right()) + 2, int(r.bottom()) + 2))
        .intersected(within.rect());
}

void copyRows(QImage &to, const QImage &from, QPoint at)
{
    const size_t bytes = size_t(from.width()) * 4;
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(to.scanLine(at.y() + y) + size_t(at.x()) * 4, from.constScanLine(y), bytes);
}

} // namespace

// Only the lit button, the digits, the switch and the lamp's overlay ever
// change. None of them lies under a later piece or a wire save the switch,
// whose wires travel in its patch; so a bitmap this last drew is brought to
// another state by putting back what lies under those pieces, then laying on
// the new ones. Only those small patches are kept, not a second bench.
class BenchDrawing {
public:
    struct Patch {
        QRect rect; // device pixels
        QImage pixels;
    };
    // What lies under the lit button at every position and under the digits
    // (the same in every switch state), cut from the first whole drawing.
    std::vector<Patch> underRheostatPieces;
    // The switch and the lamp's overlay, cut from the whole drawing of each
    // switch state as first needed (none yet where empty).
    std::array<std::vector<Patch>, 3> patches; // switch_on 0, 1, anything else
    qreal ratio = 0;
    QSize size;
    QImage::Format format = QImage::Format_Invalid;
    qint64 drawnKey = 0; // the bitmap as this last left it
    size_t drawnKind = 0; // and the state it left it in
    int drawnPos = -1;
    // The diagram's copy as last drawn (it never changes after that).
    qint64 diagramKey = 0;
    std::optional<std::pair<int, int>> pending; // switch_on, reo_pos of a redraw put off

    void fitTo(const QImage &canvas)
    {
        if (canvas.devicePixelRatio() == ratio && canvas.size() == size && canvas.format() == format)
            return;
        underRheostatPieces.clear();
        patches = {};
        drawnKey = 0;
        ratio = canvas.devicePixelRatio();
        size = canvas.size();
        format = canvas.format();
    }

    // Draws the state and returns the device pixels that may have changed.
    QRegion draw(QImage &canvas, const Pieces &s, int switchOn, int reoPos)
    {
        fitTo(canvas);
        if (canvas.depth() != 32) {
            drawWhole(canvas, s, switchOn, reoPos);
            return QRegion(canvas.rect());
        }
        const size_t kind = switchOn == 0 ? 0 : switchOn == 1 ? 1 : 2;
        // On a bitmap this last drew, only the pieces between the two states
        // change, however it is drawn; one drawn on by anyone else changes whole.
        const bool ours = drawnKey != 0 && canvas.cacheKey() == drawnKey;
        // A bitmap drawn on by anyone else, or a switch state not met yet, is drawn whole.
        if (!ours || patches[kind].empty()) {
            drawWhole(canvas, s, switchOn, bench::kSwitchedOffPos);
            if (underRheostatPieces.empty())
                underRheostatPieces = cut(canvas, rheostatPieceRects(s));
            if (patches[kind].empty()) {
                const QRect switchRect = QRect(bench::kSwitchAt, s.switchOpen->picture().size())
                                             .united(QRect(bench::kSwitchAt, s.switchClosed->picture().size()));
                patches[kind] = cut(canvas, {switchRect, QRect(bench::kUnlitAt, s.unlit->picture().size())});
            }
            // The big pictures are not drawn again for a long while.
            bench::releasePixelsDecodedAtBuild();
        } else {
            for (const Patch &patch : underRheostatPieces)
                copyRows(canvas, patch.pixels, patch.rect.topLeft());
            for (const Patch &patch : patches[kind])
                copyRows(canvas, patch.pixels, patch.rect.topLeft());
        }
        {
            QPainter p(&canvas);
            drawRheostatPieces(p, s, reoPos);
        }
        const QRegion changed = ours ? changedPieces(kind, reoPos) : QRegion(canvas.rect());
        drawnKey = canvas.cacheKey();
        drawnKind = kind;
        drawnPos = reoPos;
        return changed;
    }

private:
    static bool onDisplay(int reoPos) { return reoPos >= 0 && reoPos < int(bench::kDisplayTable.size()); }

    // The patches whose pixels differ between the state last drawn and the
    // next: the switch and the lamp where the switch moved, the lit button's
    // old and new places, and the digits that read otherwise.
    QRegion changedPieces(size_t kind, int reoPos) const
    {
        QRegion out;
        if (kind != drawnKind)
            for (const Patch &patch : patches[kind])
                out += patch.rect;
        // underRheostatPieces: the lit button at each position, then the digit places.
        const size_t buttons = bench::kDisplayTable.size();
        if (reoPos != drawnPos) {
            for (const int pos : {drawnPos, reoPos})
                if (onDisplay(pos))
                    out += underRheostatPieces[size_t(pos)].rect;
        }
        for (size_t i = 0; i < bench::kDigitPlaces.size(); ++i) {
            const int was = onDisplay(drawnPos) ? bench::kDisplayTable[size_t(drawnPos)][i] : -1;
            const int now = onDisplay(reoPos) ? bench::kDisplayTable[size_t(reoPos)][i] : -1;
            if (was != now)
                out += underRheostatPieces[buttons + i].rect;
        }
        return out;
    }

    // The bench rectangles the lit button and the digits can cover.
    static std::vector<QRect> rheostatPieceRects(const Pieces &s)
    {
        std::vector<QRect> out;
        for (int pos = 0; pos < int(bench::kDisplayTable.size()); ++pos)
            out.push_back(QRect(bench::litButtonAt(pos), s.litButton->picture().size()));
        for (const QPoint place : bench::kDigitPlaces) {
            QRect r;
            for (const PictureBox *digit : s.digits)
                if (digit)
                    r = r.united(QRect(place, digit->picture().size()));
            out.push_back(r);
        }
        return out;
    }

    std::vector<Patch> cut(const QImage &from, const std::vector<QRect> &benchRects) const
    {
        std::vector<Patch> out;
        for (const QRect r : benchRects) {
            const QRect device = deviceRect(r, ratio, from);
            out.push_back({device, from.copy(device)});
        }
        return out;
    }
};

namespace {

// The two bitmaps for a state; the diagram drawn again over its own copy
// would leave it as it was, so it is drawn once.
void drawBitmaps(BenchDrawing &drawing, PictureBox *schemaBox, PictureBox *diagram, PictureBox *benchBox,
                 const Pieces &pieces, int switchOn, int reoPos)
{
    QImage &schema = schemaBox->canvas();
    if (schema.cacheKey() != drawing.diagramKey) {
        {
            QPainter p(&schema);
            diagram->drawPicture(p, {0, 0});
        }
        drawing.diagramKey = schema.cacheKey();
        schemaBox->canvasChanged();
    }
    QImage &canvas = benchBox->canvas();
    benchBox->canvasChanged(drawing.draw(canvas, pieces, switchOn, reoPos), canvas.devicePixelRatio());
}

} // namespace

void TForm1::paint_st()
{
    if (!m_benchDrawing)
        m_benchDrawing = std::make_shared<BenchDrawing>();
    m_benchDrawing->pending.reset();
    const Pieces pieces{Img_akum, Img_reo, Img_kn, Img_vk0, Img_vk1, Img_lamp, Img_l, Img_amp, Img_volt, m_digits};
    drawBitmaps(*m_benchDrawing, Img_shema, Img_sh1, Img_osn, pieces, state.switch_on, state.reo_pos);
    keys::benchDrawn(this, a11y::benchDrawn(this, state));
}

void TForm1::paintStWhenNeeded()
{
    if (!m_benchDrawing)
        m_benchDrawing = std::make_shared<BenchDrawing>();
    m_benchDrawing->pending = std::pair{state.switch_on, state.reo_pos};
    // What a screen reader is told follows the bench at once, as after paint_st.
    keys::benchDrawn(this, a11y::benchDrawn(this, state));
    const auto drawPending = app::guarded([this] {
        BenchDrawing &drawing = *m_benchDrawing;
        if (!drawing.pending)
            return;
        const auto [switchOn, reoPos] = *drawing.pending;
        drawing.pending.reset();
        const Pieces pieces{Img_akum, Img_reo, Img_kn, Img_vk0, Img_vk1, Img_lamp, Img_l, Img_amp, Img_volt, m_digits};
        drawBitmaps(drawing, Img_shema, Img_sh1, Img_osn, pieces, switchOn, reoPos);
    });
    Img_osn->drawWhenNeeded(drawPending);
    Img_shema->drawWhenNeeded(drawPending);
}
