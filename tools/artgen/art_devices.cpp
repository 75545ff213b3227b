// The switch plate, the lamp (lit and unlit) and the battery of the bench.
#include "art.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace art {

namespace {

// Fixed-seed generator: the steel grain must come out the same on every run,
// or each regeneration would change the committed pictures.
class Grain {
public:
    explicit Grain(std::uint32_t seed) : state_(seed) {}
    double next() // -1 .. 1
    {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) / double(1u << 23) - 1.0;
    }

private:
    std::uint32_t state_;
};

QImage transparentLayer(int w, int h, int scale)
{
    QImage layer = scaledImage(w, h, QImage::Format_ARGB32_Premultiplied, scale);
    layer.fill(Qt::transparent);
    return layer;
}

// Lays a drawn layer over a plain background. Pixels the layer never touched
// become the key colour; visible pixels are kept clear of (0,0,0) and (1,1,1),
// so faint edge pixels that would round to black are dropped with the key.
QImage keyedOver(const QImage &layer, QColor background)
{
    QImage out(layer.size(), QImage::Format_RGB32);
    out.setDevicePixelRatio(layer.devicePixelRatio());
    const int br = background.red(), bg = background.green(), bb = background.blue();
    for (int y = 0; y < layer.height(); ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb p = src[x];
            const int a = qAlpha(p);
            if (a == 0) {
                dst[x] = qRgb(0, 0, 0);
                continue;
            }
            // Premultiplied source over an opaque background.
            const int r = qRed(p) + (br * (255 - a) + 127) / 255;
            const int g = qGreen(p) + (bg * (255 - a) + 127) / 255;
            const int b = qBlue(p) + (bb * (255 - a) + 127) / 255;
            dst[x] = std::max({r, g, b}) <= 1 ? qRgb(0, 0, 0) : qRgb(std::min(r, 255), std::min(g, 255), std::min(b, 255));
        }
    }
    return out;
}

// Three passes of a box blur approximate a gaussian well enough for a shadow.
void blurAlpha(QImage &img, int radius)
{
    const int w = img.width(), h = img.height();
    std::vector<int> a(std::size_t(w) * h), t(a.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            a[std::size_t(y) * w + x] = qAlpha(img.pixel(x, y));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int s = 0;
                for (int k = -radius; k <= radius; ++k)
                    s += a[std::size_t(y) * w + std::clamp(x + k, 0, w - 1)];
                t[std::size_t(y) * w + x] = s / (2 * radius + 1);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int s = 0;
                for (int k = -radius; k <= radius; ++k)
                    s += t[std::size_t(std::clamp(y + k, 0, h - 1)) * w + x];
                a[std::size_t(y) * w + x] = s / (2 * radius + 1);
            }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qPremultiply(qRgba(0, 0, 0, a[std::size_t(y) * w + x])));
}

// A text outline stretched to fill a box of whole pixels exactly, so the
// lettering's ink starts and ends on the columns and rows given.
QPainterPath textInBox(const QString &text, const QRectF &box)
{
    QFont font(fontFamily("LiberationSans-Bold.ttf"));
    font.setPixelSize(100);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF ink = path.boundingRect();
    QTransform t;
    t.translate(box.left(), box.top());
    t.scale(box.width() / ink.width(), box.height() / ink.height());
    t.translate(-ink.left(), -ink.top());
    return t.map(path);
}

// ---------------------------------------------------------------- switch

QImage steelGrain(int w, int h, int scale)
{
    QImage steel = scaledImage(w, h, QImage::Format_RGB32, scale);
    w *= scale;
    h *= scale;
    Grain grain(0x5eed1u);
    std::vector<double> rowShade(h);
    for (double &s : rowShade)
        s = grain.next();
    for (int y = 0; y < h; ++y) {
        // Brushing runs along the rows: each row has its own brightness and
        // the fine grain is smeared sideways.
        double smear = 0;
        for (int x = 0; x < w; ++x) {
            smear = 0.8 * smear + 0.2 * grain.next();
            const double light = 1.0 - 0.42 * (x + y) / double(w + h); // brighter towards top-left
            const double v = 168 + 62 * light + 7 * rowShade[y] + 14 * smear;
            const int c = std::clamp(int(std::lround(v)), 60, 250);
            steel.setPixel(x, y, qRgb(c, c + 1, std::min(c + 4, 255)));
        }
    }
    return steel;
}

} // namespace

QImage switchPlate(bool on, int scale)
{
    QImage img = solidImage(103, 103, Qt::white, scale);

    // The wires end just outside the middles of the top and bottom edges, at
    // rows 4 and 97, so the plate takes rows 6..96 and nothing else above or
    // below it in column 50.
    const QRectF plate(3, 6, 94, 91);
    QPainterPath platePath;
    platePath.addRoundedRect(plate, 10, 10);

    // Shadow to the lower right, fading out towards the plate's middles so the
    // margin under the bottom edge stays white where the wire arrives.
    QImage shadow = transparentLayer(103, 103, scale);
    {
        QPainter sp(&shadow);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.fillPath(platePath.translated(2.5, 2.5), QColor(0, 0, 0, 255));
    }
    blurAlpha(shadow, scale);
    for (int y = 0; y < shadow.height(); ++y)
        for (int x = 0; x < shadow.width(); ++x) {
            // Reckoned at the middle of the device pixel, in picture pixels.
            const double px = (x + 0.5) / scale - 0.5, py = (y + 0.5) / scale - 0.5;
            const double fx = std::clamp((px - 50) / 40.0, 0.0, 1.0);
            const double fy = std::clamp((py - 40) / 50.0, 0.0, 1.0);
            const double k = 0.55 * std::sqrt(fx * fy);
            shadow.setPixel(x, y, qPremultiply(qRgba(0, 0, 0, int(qAlpha(shadow.pixel(x, y)) * k))));
        }

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(0, 0, shadow);

    // Brushed steel with a bevelled edge.
    // The grain has the picture's device pixels (the brush honours its ratio).
    p.fillPath(platePath, QBrush(steelGrain(103, 103, scale)));
    p.setBrush(Qt::NoBrush);
    QLinearGradient bevel(plate.topLeft(), plate.bottomRight());
    bevel.setColorAt(0.0, QColor(255, 255, 255, 230));
    bevel.setColorAt(0.5, QColor(255, 255, 255, 40));
    bevel.setColorAt(0.55, QColor(0, 0, 0, 30));
    bevel.setColorAt(1.0, QColor(0, 0, 0, 110));
    p.setPen(QPen(QBrush(bevel), 1.6));
    p.drawRoundedRect(plate.adjusted(1.6, 1.6, -1.6, -1.6), 8.5, 8.5);
    p.setPen(QPen(QColor(118, 121, 126), 1.0));
    p.drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);

    const QPointF c(51, 51);

    // Bezel: a steel collar around the button, lit from the top left.
    QLinearGradient collar(c + QPointF(-29, -29), c + QPointF(29, 29));
    collar.setColorAt(0.0, QColor(250, 251, 252));
    collar.setColorAt(0.45, QColor(190, 192, 196));
    collar.setColorAt(1.0, QColor(92, 94, 99));
    p.setPen(QPen(QColor(100, 102, 107), 0.8));
    p.setBrush(collar);
    p.drawEllipse(c, 28.6, 28.6);
    QLinearGradient well(c + QPointF(-26, -26), c + QPointF(26, 26));
    well.setColorAt(0.0, QColor(70, 72, 76));
    well.setColorAt(1.0, QColor(215, 217, 220));
    p.setPen(Qt::NoPen);
    p.setBrush(well);
    p.drawEllipse(c, 25.8, 25.8);

    // The cap: glossy plastic, dark red when off, green when on.
    const QColor hi = on ? QColor(170, 245, 150) : QColor(240, 120, 105);
    const QColor mid = on ? QColor(28, 158, 48) : QColor(168, 26, 24);
    const QColor lo = on ? QColor(6, 72, 18) : QColor(88, 6, 6);
    QRadialGradient cap(c, 24.5, c + QPointF(-9, -10));
    cap.setColorAt(0.0, hi);
    cap.setColorAt(0.45, mid);
    cap.setColorAt(1.0, lo);
    p.setBrush(cap);
    p.drawEllipse(c, 24.4, 24.4);

    // The thin ring moulded into the cap: a dark groove with a light lower lip.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(on ? QColor(120, 220, 120, 150) : QColor(235, 120, 110, 140), 1.0));
    p.drawEllipse(c + QPointF(0.6, 0.8), 17.5, 17.5);
    p.setPen(QPen(on ? QColor(4, 60, 14) : QColor(70, 4, 4), 1.2));
    p.drawEllipse(c, 17.5, 17.5);

    // Gloss on the upper left of the dome.
    QRadialGradient gloss(c + QPointF(-8, -11), 13);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 170));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawEllipse(c + QPointF(-8, -11), 13, 9);

    // Label in the top-left corner of the plate; its ink fills the box
    // exactly, and the box's lower right corner stays 1.5 px clear of the
    // button's collar (radius 29 round (51, 51)).
    const QRectF labelBox = on ? QRectF(8, 13, 21, 12) : QRectF(8, 13, 27, 12);
    p.fillPath(textInBox(on ? QStringLiteral("ВКЛ") : QStringLiteral("ВЫКЛ"), labelBox), QColor(14, 14, 16));
    p.end();
    return img;
}

// ------------------------------------------------------------------ lamp

namespace {

// Lamp-picture columns of the two legs; the unlit picture repeats them.
constexpr int kLeftLeg = 51;
constexpr int kRightLeg = 69;
constexpr int kLegTop = 78; // the legs leave the diode's collar here

void drawLegs(QImage &img, int dx, int dy, int fromRow, int toRow)
{
    // Tinned wire: a bright middle column between two darker ones.
    const QRgb shades[3] = {qRgb(168, 170, 176), qRgb(226, 228, 232), qRgb(132, 134, 140)};
    for (int y = fromRow; y <= toRow; ++y)
        for (int i = 0; i < 3; ++i) {
            setScaledPixel(img, kLeftLeg + i - dx, y - dy, qPremultiply(shades[i]));
            setScaledPixel(img, kRightLeg + i - dx, y - dy, qPremultiply(shades[i]));
        }
}

// The light-emitting diode in lamp-picture coordinates: a 5 mm epoxy body
// with a round top and a collar at its base, the lead frame visible inside.
void drawDiode(QPainter &p, bool lit)
{
    const double cx = 61;
    QPainterPath body;
    body.moveTo(49, 73);
    body.lineTo(49, 47);
    body.arcTo(QRectF(49, 35, 24, 24), 180, -180);
    body.lineTo(73, 73);
    body.closeSubpath();
    const QRectF collar(47, 72, 28, 6);

    if (lit) {
        // Halo: orange light spilling onto the disc, gone before the box
        // x 43..79, y 30..83 ends.
        p.save();
        p.translate(cx + 0.5, 56.5);
        p.scale(18.5 / 27.0, 1.0);
        QRadialGradient halo(QPointF(0, 0), 27);
        halo.setColorAt(0.0, QColor(255, 190, 80, 255));
        halo.setColorAt(0.7, QColor(255, 150, 40, 230));
        halo.setColorAt(0.88, QColor(255, 130, 30, 110));
        halo.setColorAt(1.0, QColor(255, 120, 20, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(QPointF(0, 0), 27, 27);
        p.restore();
    }

    // Epoxy: rounder looking with a light middle and dark flanks.
    QLinearGradient epoxy(49, 0, 73, 0);
    if (lit) {
        epoxy.setColorAt(0.0, QColor(245, 125, 30));
        epoxy.setColorAt(0.4, QColor(255, 185, 85));
        epoxy.setColorAt(1.0, QColor(225, 100, 20));
    } else {
        epoxy.setColorAt(0.0, QColor(48, 26, 12));
        epoxy.setColorAt(0.4, QColor(92, 48, 20));
        epoxy.setColorAt(1.0, QColor(38, 20, 10));
    }
    p.setPen(QPen(lit ? QColor(190, 80, 10) : QColor(30, 18, 10), 0.8));
    p.setBrush(epoxy);
    p.drawRoundedRect(collar, 1.5, 1.5);
    p.drawPath(body);

    // Lead frame: the thin post on the left and the anvil with its reflector
    // cup on the right, seen through the epoxy.
    const QColor frame = lit ? QColor(170, 70, 10, 150) : QColor(104, 100, 96, 200);
    p.setPen(Qt::NoPen);
    p.setBrush(frame);
    QPainterPath post;
    post.addRect(QRectF(51.5, 57, 2.5, 15));
    post.addRect(QRectF(51.5, 55, 5, 2.5));
    p.drawPath(post.simplified());
    QPainterPath anvil; // its top is a cup with the chip sitting in it
    anvil.moveTo(68.5, 72);
    anvil.lineTo(68.5, 58);
    anvil.lineTo(60, 55.5);
    anvil.lineTo(60, 52);
    anvil.lineTo(62, 52);
    anvil.lineTo(63, 54.5);
    anvil.lineTo(66, 54.5);
    anvil.lineTo(67, 52);
    anvil.lineTo(71.5, 52);
    anvil.lineTo(71.5, 72);
    anvil.closeSubpath();
    p.drawPath(anvil);
    // Bond wire from the chip to the post.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(frame, 0.7));
    QPainterPath bond;
    bond.moveTo(64.5, 53);
    bond.quadTo(59, 46, 55, 55);
    p.drawPath(bond);

    if (lit) {
        // The chip itself, white-hot, and the light it throws through the dome.
        QRadialGradient core(QPointF(64.5, 52), 13);
        core.setColorAt(0.0, QColor(255, 255, 235, 255));
        core.setColorAt(0.3, QColor(255, 225, 140, 220));
        core.setColorAt(0.7, QColor(255, 180, 70, 90));
        core.setColorAt(1.0, QColor(255, 160, 50, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(core);
        p.save();
        p.setClipPath(body);
        p.drawEllipse(QPointF(64.5, 52), 13, 13);
        p.restore();
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 56, 52));
        p.drawRect(QRectF(63.2, 53, 2.6, 1.6));
    }

    // Gloss along the left of the body and on the dome.
    QLinearGradient streak(0, 38, 0, 70);
    streak.setColorAt(0.0, QColor(255, 255, 255, lit ? 200 : 120));
    streak.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(streak);
    p.drawRoundedRect(QRectF(51, 44, 2.2, 25), 1.1, 1.1);
    QRadialGradient dome(QPointF(56, 40.5), 4.5);
    dome.setColorAt(0.0, QColor(255, 255, 255, lit ? 220 : 130));
    dome.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(dome);
    p.drawEllipse(QPointF(56, 40.5), 4.5, 3.5);
}

} // namespace

QImage lamp(int scale)
{
    QImage layer = transparentLayer(123, 138, scale);
    // Legs first, pixel by pixel, so their sides stay exactly on the key colour.
    drawLegs(layer, 0, 0, 123, 137);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(22, 22, 22));
        p.drawEllipse(QRectF(0, 0, 123, 123));
        p.setBrush(Qt::NoBrush);
        QLinearGradient rim(0, 0, 123, 123);
        rim.setColorAt(0.0, QColor(150, 150, 154));
        rim.setColorAt(1.0, QColor(88, 88, 92));
        p.setPen(QPen(QBrush(rim), 1.5));
        p.drawEllipse(QRectF(0.75, 0.75, 121.5, 121.5));
        p.end();
    }
    drawLegs(layer, 0, 0, kLegTop, 122);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        drawDiode(p, true);
    }
    // The surroundings are black, the same as the key colour, so the edge of
    // the disc fades into the bench rather than into white.
    return keyedOver(layer, Qt::black);
}

QImage unlitLamp(int scale)
{
    // Drawn over the lamp picture at (32, 20); a shade darker than the disc.
    constexpr int ox = 32, oy = 20;
    QImage layer = scaledImage(59, 71, QImage::Format_ARGB32_Premultiplied, scale);
    layer.fill(QColor(12, 12, 12));
    drawLegs(layer, ox, oy, kLegTop, oy + 70);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-ox, -oy);
        drawDiode(p, false);
    }
    return layer.convertToFormat(QImage::Format_RGB32);
}

// --------------------------------------------------------------- battery

QImage battery(int scale)
{
    QImage layer = transparentLayer(166, 146, scale);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);

    // Front of the case: light grey plastic, glossy near the top.
    const QRectF front(17, 52, 132, 86);
    QPainterPath frontPath;
    frontPath.addRoundedRect(front, 3, 3);
    QLinearGradient frontShade(0, front.top(), 0, front.bottom());
    frontShade.setColorAt(0.0, QColor(226, 228, 231));
    frontShade.setColorAt(0.12, QColor(212, 214, 218));
    frontShade.setColorAt(1.0, QColor(168, 171, 176));
    p.setPen(Qt::NoPen);
    p.fillPath(frontPath, frontShade);
    QLinearGradient sides(front.left(), 0, front.right(), 0);
    sides.setColorAt(0.0, QColor(60, 64, 70, 90));
    sides.setColorAt(0.08, QColor(60, 64, 70, 0));
    sides.setColorAt(0.92, QColor(60, 64, 70, 0));
    sides.setColorAt(1.0, QColor(60, 64, 70, 110));
    p.fillPath(frontPath, sides);
    QLinearGradient gloss(0, 57, 0, 66);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 0));
    gloss.setColorAt(0.5, QColor(255, 255, 255, 150));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(20, 57, 126, 9), gloss);
    // Moulded ribs along the foot.
    for (const double y : {127.5, 131.5}) {
        p.setPen(QPen(QColor(140, 143, 148), 1.0));
        p.drawLine(QPointF(19, y), QPointF(147, y));
        p.setPen(QPen(QColor(232, 234, 236), 1.0));
        p.drawLine(QPointF(19, y + 1), QPointF(147, y + 1));
    }
    p.setPen(QPen(QColor(118, 121, 127), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(front.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);

    // Maker's label: a blue panel with the kind of battery, no voltage (the
    // bench's readings are not those of a car battery's).
    const QRectF label(38, 72, 90, 44);
    QLinearGradient labelShade(0, label.top(), 0, label.bottom());
    labelShade.setColorAt(0.0, QColor(40, 96, 180));
    labelShade.setColorAt(1.0, QColor(18, 52, 118));
    p.setPen(QPen(QColor(14, 36, 86), 1.0));
    p.setBrush(labelShade);
    p.drawRoundedRect(label, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 196, 40));
    p.drawRect(QRectF(label.left() + 1, 104, label.width() - 2, 4));
    p.fillPath(textInBox(QStringLiteral("АКБ"), QRectF(58, 80, 50, 18)), QColor(250, 250, 252));

    // Polarity marks moulded into the case under the posts.
    p.setPen(QPen(QColor(60, 62, 68), 2.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(25, 66), QPointF(35, 66));
    p.setPen(QPen(QColor(200, 30, 26), 2.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(131, 66), QPointF(141, 66));
    p.drawLine(QPointF(136, 61), QPointF(136, 71));

    // Dark lid, seen slightly from above, with its front lip.
    QPolygonF lid;
    lid << QPointF(24, 31) << QPointF(142, 31) << QPointF(149, 50) << QPointF(17, 50);
    QLinearGradient lidShade(0, 31, 0, 50);
    lidShade.setColorAt(0.0, QColor(44, 46, 50));
    lidShade.setColorAt(1.0, QColor(78, 81, 87));
    p.setPen(QPen(QColor(34, 35, 38), 1.0));
    p.setBrush(lidShade);
    p.drawPolygon(lid);
    QLinearGradient lip(0, 49, 0, 56);
    lip.setColorAt(0.0, QColor(96, 99, 105));
    lip.setColorAt(0.25, QColor(58, 60, 65));
    lip.setColorAt(1.0, QColor(32, 33, 36));
    p.setPen(Qt::NoPen);
    p.setBrush(lip);
    p.drawRoundedRect(QRectF(16, 49, 134, 7), 1.5, 1.5);

    // Cell caps in a row across the lid.
    for (int i = 0; i < 6; ++i) {
        const QPointF cc(54 + i * 11.6, 41);
        p.setPen(QPen(QColor(26, 27, 30), 0.8));
        p.setBrush(QColor(62, 64, 70));
        p.drawEllipse(cc, 4.2, 2.4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 124, 130));
        p.drawEllipse(cc + QPointF(-1.2, -0.8), 1.6, 0.8);
    }

    // Terminal posts: lead grey cylinders on round sockets, each gripped by a
    // cable clamp whose lug sticks out sideways; the bench's wires leave the
    // lugs' outer ends at row 43 (x 13 on the left, x 153 on the right).
    auto metal = [](double left, double right, int bright) {
        QLinearGradient g(left, 0, right, 0);
        g.setColorAt(0.0, QColor(bright - 80, bright - 78, bright - 74));
        g.setColorAt(0.35, QColor(bright, bright + 2, bright + 5));
        g.setColorAt(1.0, QColor(bright - 95, bright - 93, bright - 90));
        return g;
    };
    auto drawPost = [&](double cx) {
        p.setPen(QPen(QColor(28, 29, 32), 0.8));
        p.setBrush(QColor(40, 41, 45));
        p.drawEllipse(QPointF(cx, 45), 10, 3.4);
        p.setPen(Qt::NoPen);
        p.setBrush(metal(cx - 6, cx + 6, 205));
        p.drawRect(QRectF(cx - 6, 25, 12, 20));
        p.drawEllipse(QPointF(cx, 45), 6, 2);
        p.setPen(QPen(QColor(110, 112, 118), 0.8));
        p.setBrush(QColor(214, 216, 220));
        p.drawEllipse(QPointF(cx, 25), 6, 2.2);
    };
    auto drawLug = [&](double cx, double outer) {
        // Lug from the clamp to the outer end; the end is square so its
        // outermost column is solid over the lug's whole height.
        const double left = std::min(cx, outer), right = std::max(cx, outer);
        QLinearGradient bar(0, 39, 0, 48);
        bar.setColorAt(0.0, QColor(222, 224, 228));
        bar.setColorAt(0.4, QColor(176, 178, 184));
        bar.setColorAt(1.0, QColor(104, 106, 112));
        p.setPen(Qt::NoPen);
        p.setBrush(bar);
        p.drawRect(QRectF(left, 39, right - left, 9));
        // Clamp ring round the post.
        p.setPen(QPen(QColor(84, 86, 92), 0.8));
        p.setBrush(metal(cx - 8.5, cx + 8.5, 200));
        p.drawRoundedRect(QRectF(cx - 8.5, 37.5, 17, 11), 3, 3);
        // Clamp bolt on the lug.
        const double bx = (cx + outer) / 2 + (outer < cx ? 1.5 : -1.5);
        p.setPen(QPen(QColor(70, 72, 78), 0.7));
        p.setBrush(QColor(150, 152, 158));
        p.drawEllipse(QPointF(bx, 43), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 232, 236));
        p.drawEllipse(QPointF(bx - 0.8, 42.2), 1.1, 1.1);
    };

    drawPost(31);
    drawLug(31, 13);
    drawPost(135);
    drawLug(135, 154);

    // Red cap over the positive post.
    QPainterPath cap;
    cap.moveTo(126, 37);
    cap.lineTo(126, 26);
    cap.cubicTo(126, 17, 144, 17, 144, 26);
    cap.lineTo(144, 37);
    cap.cubicTo(141, 38.5, 129, 38.5, 126, 37);
    QLinearGradient capShade(126, 0, 144, 0);
    capShade.setColorAt(0.0, QColor(176, 20, 18));
    capShade.setColorAt(0.35, QColor(238, 62, 48));
    capShade.setColorAt(1.0, QColor(120, 10, 10));
    p.setPen(QPen(QColor(96, 8, 8), 0.8));
    p.setBrush(capShade);
    p.drawPath(cap);
    QRadialGradient capGloss(QPointF(131, 24), 5);
    capGloss.setColorAt(0.0, QColor(255, 255, 255, 190));
    capGloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(capGloss);
    p.drawEllipse(QPointF(131, 24), 4, 5);
    p.end();

    // Antialiased edges blend into white, the bench's colour.
    return keyedOver(layer, Qt::white);
}

} // namespace art
