// The instruments, the needle, the rheostat box, its lit button and the
// display digits.

#include "art.h"

#include "bench/scale_reading.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>

#include <array>
#include <cmath>

namespace art {

namespace {

// Instrument geometry shared with the needle: the scale line, its ticks and
// the band of the face the needle sweeps.
constexpr int kScaleRow = 45;
constexpr int kScaleLeft = 24;
constexpr int kScaleRight = 174;
constexpr int kTickStep = bench::kDivisionPx;
constexpr int kTickCount = bench::kScaleDivisions + 1;
constexpr int kLongTickEnd = 54;
constexpr int kShortTickEnd = 49;
constexpr int kLabelTop = 32;
constexpr int kLabelBottom = 41;

const QColor kFace(238, 238, 238);
const QColor kInk(22, 22, 24);

void fillPixels(QImage &image, int x0, int y0, int x1, int y1, QColor c)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            setOpaquePixel(image, x, y, c);
}

// A round terminal: a metal ring around a dark socket, centred on the pixel.
void terminal(QPainter &p, int cx, int cy, qreal outer, qreal inner, QColor ringLight, QColor ringDark,
              QColor socket)
{
    const QPointF c(cx + 0.5, cy + 0.5);
    p.setPen(Qt::NoPen);
    QRadialGradient ring(c - QPointF(outer * 0.35, outer * 0.35), outer * 1.6);
    ring.setColorAt(0, ringLight);
    ring.setColorAt(1, ringDark);
    p.setBrush(ring);
    p.drawEllipse(c, outer, outer);
    // A thin shadow where the socket sinks into the ring.
    p.setBrush(ringDark.darker(150));
    p.drawEllipse(c, inner + 0.8, inner + 0.8);
    QRadialGradient hole(c + QPointF(inner * 0.3, inner * 0.3), inner * 1.2);
    hole.setColorAt(0, socket.lighter(160));
    hole.setColorAt(1, socket);
    p.setBrush(hole);
    p.drawEllipse(c, inner, inner);
}

void screw(QPainter &p, QPointF c, qreal r)
{
    p.setPen(QPen(QColor(30, 30, 32), 0.8));
    QRadialGradient g(c - QPointF(r * 0.4, r * 0.4), r * 1.8);
    g.setColorAt(0, QColor(175, 176, 180));
    g.setColorAt(1, QColor(70, 71, 75));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(35, 35, 38), 1.0));
    p.drawLine(c + QPointF(-r * 0.7, r * 0.7), c + QPointF(r * 0.7, -r * 0.7));
}

// The body both instruments share: housing, face, terminal band.
QImage meterBody(int scale)
{
    QImage image = solidImage(197, 159, Qt::white, scale);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Housing: dark grey, lit from above.
        QLinearGradient housing(0, 0, 0, 159);
        housing.setColorAt(0, QColor(92, 94, 100));
        housing.setColorAt(0.12, QColor(72, 74, 79));
        housing.setColorAt(1, QColor(50, 51, 55));
        p.setPen(Qt::NoPen);
        p.setBrush(housing);
        p.drawRoundedRect(QRectF(0, 0, 197, 159), 6, 6);
        // A light rim along the top and left edges.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(130, 132, 138), 1.0));
        p.drawRoundedRect(QRectF(0.5, 0.5, 196, 158), 5.5, 5.5);
        p.setPen(QPen(QColor(36, 37, 40), 1.0));
        p.drawRoundedRect(QRectF(1.5, 1.5, 194, 156), 4.5, 4.5);
        p.setPen(QPen(QColor(96, 98, 104), 1.0));
        p.drawRoundedRect(QRectF(2.5, 2.5, 192, 154), 3.5, 3.5);
        screw(p, QPointF(7, 7.5), 3.2);
        screw(p, QPointF(190, 7.5), 3.2);
    }
    // The window of the face sits a little deeper than the housing.
    fillPixels(image, 12, 14, 185, 14, QColor(34, 35, 38));
    fillPixels(image, 12, 14, 12, 100, QColor(34, 35, 38));
    fillPixels(image, 185, 14, 185, 100, QColor(104, 106, 112));
    fillPixels(image, 12, 100, 185, 100, QColor(104, 106, 112));
    fillPixels(image, 13, 15, 184, 99, kFace);
    // Terminal band.
    fillPixels(image, 12, 101, 185, 157, QColor(10, 10, 11));
    fillPixels(image, 12, 158, 185, 158, QColor(40, 41, 44));

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    terminal(p, 45, 133, 10.5, 5.2, QColor(255, 255, 255), QColor(196, 198, 204), QColor(36, 36, 38));
    terminal(p, 151, 133, 10.5, 5.2, QColor(255, 255, 255), QColor(196, 198, 204), QColor(36, 36, 38));
    p.end();
    // "–" left of the left terminal, "+" right of the right one.
    const QColor sign(250, 250, 250);
    fillPixels(image, 21, 132, 29, 134, sign);
    fillPixels(image, 166, 132, 174, 134, sign);
    fillPixels(image, 169, 129, 171, 137, sign);
    return image;
}

// Scale line and ticks: 1 pixel, no smoothing, so that the needle's tip
// lands on a sharp mark.
void drawScale(QImage &image)
{
    fillPixels(image, kScaleLeft, kScaleRow, kScaleRight, kScaleRow, kInk);
    for (int k = 0; k < kTickCount; ++k) {
        const int x = kScaleLeft + kTickStep * k;
        fillPixels(image, x, kScaleRow, x, k % bench::kDivisionsBetweenNumbers == 0 ? kLongTickEnd : kShortTickEnd, kInk);
    }
}

// The numbers over the long ticks, bold: the figures stand on row 40 and
// reach up to row 32. The comma is a mark of its own, not the font's: a
// 2 x 2 square on rows 39..40 with its tail in row 41 and a clear column on
// either side, so that "0,1" reads as a decimal at one pixel per pixel.
void drawLabels(QImage &image, const std::array<const char *, bench::kPrintedNumbers> &labels)
{
    const QFont f = makeFont("DejaVuSans-Bold.ttf", 40, true);
    const QRectF digitBox = outlineText(f, QStringLiteral("0")).boundingRect();
    const qreal scale = (kLabelBottom - kLabelTop) / digitBox.height(); // 9 px figures
    constexpr qreal kFigureGap = 1.0;   // between two figures
    constexpr qreal kCommaSide = 1.0;   // clear column each side of the comma
    constexpr qreal kCommaWidth = 2.0;

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    for (int i = 0; i < bench::kPrintedNumbers; ++i) {
        const QString label = QString::fromLatin1(labels[i]);
        // Lay the label out from x = 0: figure outlines scaled to 9 rows, each
        // starting on a whole column, and the places of its commas.
        QPainterPath figures;
        QList<qreal> commas;
        qreal x = 0;
        for (int c = 0; c < label.size(); ++c) {
            if (label.at(c) == u',') {
                commas << std::ceil(x) + kCommaSide;
                x = std::ceil(x) + kCommaSide + kCommaWidth + kCommaSide;
                continue;
            }
            if (c > 0 && label.at(c - 1) != u',')
                x = std::ceil(x + kFigureGap);
            const QPainterPath glyph = outlineText(f, label.mid(c, 1));
            const QRectF ink = glyph.boundingRect();
            QTransform t;
            t.translate(x, kLabelBottom); // baseline on the bottom edge of row 40
            t.scale(scale, scale);
            t.translate(-ink.left(), -digitBox.bottom());
            figures.addPath(t.map(glyph));
            x += ink.width() * scale;
        }
        // Centred on the tick, starting on a whole column.
        const qreal left = std::round(kScaleLeft + kTickStep * bench::kDivisionsBetweenNumbers * i + 0.5 - x / 2);
        p.drawPath(figures.translated(left, 0));
        for (const qreal c : commas) {
            const qreal cx = left + c;
            const QPolygonF comma({QPointF(cx, kLabelBottom - 2), QPointF(cx + 2, kLabelBottom - 2),
                                   QPointF(cx + 2, kLabelBottom - 0.2), QPointF(cx + 1, kLabelBottom + 1),
                                   QPointF(cx, kLabelBottom + 1)});
            p.drawPolygon(comma);
        }
    }
}

void drawUnit(QImage &image, const char *fontFile, const QString &letter)
{
    const QPainterPath path = fitOutline(outlineText(makeFont(fontFile, 60), letter), 99, 81, 93);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(path);
}

QImage meter(const bench::InstrumentScale &printed, const char *unitFont, int scale)
{
    QImage image = meterBody(scale);
    drawScale(image);
    drawLabels(image, printed.numbers);
    drawUnit(image, unitFont, QString::fromLatin1(printed.unitLetter));
    return image;
}

} // namespace

QImage ammeter(int scale)
{
    return meter(bench::kScales[bench::kAmmeter], "DejaVuSerif.ttf", scale);
}

QImage voltmeter(int scale)
{
    return meter(bench::kScales[bench::kVoltmeter], "DejaVuSans.ttf", scale);
}

QImage needle(int scale)
{
    // Left and right columns of the wedge, row by row: the right side widens
    // one row before the left.
    auto span = [](int row) -> std::pair<int, int> {
        if (row <= 7)
            return {4, 5};
        if (row == 8)
            return {4, 6};
        if (row <= 16)
            return {3, 6};
        if (row == 17)
            return {3, 7};
        if (row <= 24)
            return {2, 7};
        if (row == 25)
            return {2, 8};
        if (row <= 32)
            return {1, 8};
        if (row == 33)
            return {1, 9};
        return {0, 9};
    };
    // Shade by distance from the two core columns: a dark ridge with light
    // flanks, as a pressed steel pointer looks.
    const QColor shade[] = {QColor(3, 3, 3), QColor(58, 58, 62), QColor(104, 104, 110),
                            QColor(150, 150, 156), QColor(196, 196, 202)};
    QImage image = solidImage(10, 42, Qt::black, scale);
    for (int y = 0; y < 41; ++y) {
        const auto [left, right] = span(y);
        for (int x = left; x <= right; ++x)
            setOpaquePixel(image, x, y, shade[x <= 4 ? 4 - x : x - 5]);
    }
    // The base row, where the pointer meets its (hidden) hub, is plain grey.
    for (int x = 0; x < 10; ++x)
        setOpaquePixel(image, x, 41, QColor(128, 128, 132));
    return image;
}

QImage rheostatBox(int scale)
{
    QImage image = solidImage(142, 120, Qt::white, scale);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient body(0, 0, 0, 120);
        body.setColorAt(0, QColor(206, 216, 230));
        body.setColorAt(1, QColor(178, 190, 208));
        p.setPen(QPen(QColor(84, 94, 112), 1.0));
        p.setBrush(body);
        p.drawRoundedRect(QRectF(0.5, 0.5, 141, 119), 3, 3);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(232, 238, 246), 1.0));
        p.drawLine(QPointF(2, 1.5), QPointF(140, 1.5));
        p.drawLine(QPointF(1.5, 2), QPointF(1.5, 88));
        p.setPen(QPen(QColor(132, 144, 164), 1.0));
        p.drawLine(QPointF(140.5, 2), QPointF(140.5, 88));
    }
    // Display window: black border, white inside.
    fillPixels(image, 10, 12, 105, 53, Qt::black);
    fillPixels(image, 11, 13, 104, 52, Qt::white);
    // Ohm sign.
    {
        const QPainterPath omega =
            fitOutline(outlineText(makeFont("DejaVuSans.ttf", 60), QString(QChar(0x03A9))), 120, 35, 48);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPath(omega);
    }
    // Five beige position buttons.
    for (int k = 0; k < 5; ++k) {
        const int x0 = 10 + 26 * k, y0 = 61;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool edgeX = x == 0 || x == 15, edgeY = y == 0 || y == 15;
                if (edgeX && edgeY)
                    continue; // rounded corner: the box shows
                QColor c;
                if (edgeX || edgeY)
                    c = QColor(128, 126, 120);
                else if (x == 1 || y == 1)
                    c = QColor(250, 242, 222); // light top-left bevel
                else if (x == 14 || y == 14)
                    c = QColor(196, 180, 148);
                else
                    c = QColor(234, 220, 186);
                setOpaquePixel(image, x0 + x, y0 + y, c);
            }
        }
    }
    // Terminal strip with its two terminals.
    fillPixels(image, 3, 89, 138, 114, QColor(72, 74, 80));
    fillPixels(image, 3, 89, 138, 89, QColor(52, 53, 58));
    fillPixels(image, 3, 114, 138, 114, QColor(96, 98, 104));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    terminal(p, 24, 102, 9.5, 4.5, QColor(238, 238, 240), QColor(168, 170, 176), QColor(30, 30, 32));
    terminal(p, 117, 102, 9.5, 4.5, QColor(238, 238, 240), QColor(168, 170, 176), QColor(30, 30, 32));
    return image;
}

QImage litButton(int scale)
{
    QImage image = solidImage(16, 16, Qt::black, scale);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool edgeX = x == 0 || x == 15, edgeY = y == 0 || y == 15;
            if (edgeX && edgeY)
                continue; // cut corner, see-through
            QColor c;
            if (edgeX || edgeY) {
                c = QColor(120, 130, 120);
            } else {
                // A glow brightest just above the centre.
                const qreal dx = x - 7.5, dy = y - 6.5;
                const qreal t = std::min(1.0, std::sqrt(dx * dx + dy * dy) / 8.0);
                c = QColor::fromRgbF(0.78 - 0.22 * t, 1.0 - 0.10 * t, 0.72 - 0.26 * t);
                if (x == 1 || y == 1)
                    c = c.lighter(108);
                else if (x == 14 || y == 14)
                    c = c.darker(118);
            }
            setOpaquePixel(image, x, y, c);
        }
    }
    return image;
}

QImage digit(int value, int scale)
{
    // Segments a..g, set for each digit the display can show.
    static const std::array<unsigned, 10> kSegments = {
        0b0111111, // 0: a b c d e f
        0b0000110, // 1: b c
        0b1011011, // 2: a b d e g
        0b1001111, // 3: a b c d g
        0b1100110, // 4: b c f g
        0b1101101, // 5
        0b1111101, // 6
        0b0000111, // 7
        0b1111111, // 8
        0b1101111, // 9: a b c d f g
    };
    QImage image = solidImage(19, 33, Qt::white, scale);
    if (value < 0 || value > 9)
        return image;

    constexpr qreal xl = 2.6, xr = 16.4;      // centre lines of the vertical segments
    constexpr qreal yt = 2.6, ym = 16.5, yb = 30.4; // centre lines of the horizontal ones
    constexpr qreal gap = 0.6;
    // A segment is a six-sided bar with pointed ends, of half-thickness h.
    auto horizontal = [](qreal x0, qreal x1, qreal y, qreal h) {
        return QPolygonF({QPointF(x0, y), QPointF(x0 + h, y - h), QPointF(x1 - h, y - h), QPointF(x1, y),
                          QPointF(x1 - h, y + h), QPointF(x0 + h, y + h)});
    };
    auto vertical = [](qreal x, qreal y0, qreal y1, qreal h) {
        return QPolygonF({QPointF(x, y0), QPointF(x + h, y0 + h), QPointF(x + h, y1 - h), QPointF(x, y1),
                          QPointF(x - h, y1 - h), QPointF(x - h, y0 + h)});
    };
    auto segment = [&](int s, qreal h, qreal inset) {
        const qreal e = gap + inset * 1.41;
        switch (s) {
        case 0: return horizontal(xl + e, xr - e, yt, h);
        case 1: return vertical(xr, yt + e, ym - e, h);
        case 2: return vertical(xr, ym + e, yb - e, h);
        case 3: return horizontal(xl + e, xr - e, yb, h);
        case 4: return vertical(xl, ym + e, yb - e, h);
        case 5: return vertical(xl, yt + e, ym - e, h);
        default: return horizontal(xl + e, xr - e, ym, h);
        }
    };

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    constexpr qreal h = 2.15;
    constexpr qreal inset = 0.8;
    for (int s = 0; s < 7; ++s) {
        if (!(kSegments[value] & (1u << s)))
            continue;
        p.setBrush(QColor(255, 170, 178)); // pale pink edge
        p.drawPolygon(segment(s, h, 0));
        p.setBrush(QColor(226, 18, 30));
        p.drawPolygon(segment(s, h - inset, inset));
    }
    return image;
}

} // namespace art
