// The window icon: a lit bulb behind an ammeter dial. Its shapes are listed
// once, in the 48 x 48 grid of icon.ico, and either painted (the icon file and
// the desktop's PNG sizes) or written out as SVG (the scalable desktop icon),
// so every size is the same drawing.
#include "art.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>

#include <cmath>
#include <utility>
#include <vector>

namespace art {

namespace {

// Builds one ordered list of shapes in grid units and walks it in two ways: paint draws each shape
// with QPainter, and iconSvg turns each into one SVG element. Later entries cover earlier ones in
// both, so list order is depth order. iconAt scales the painter rather than the shapes, while the
// SVG keeps the grid as its viewBox. writeDesktopIcons drives both outputs. The list is rebuilt on
// each call, so no state is shared; a new shape or fill kind has to be handled in both walks.
constexpr int kGrid = 48;

// A fill: none, one colour, or a gradient in grid coordinates.
struct Fill {
    // Both None and a default-constructed Fill mean unfilled, so an empty {} in the shape list is
    // enough.
    enum Kind { None, Solid, Linear, Radial } kind = None;
    QColor colour;
    QPointF from, to; // linear: start and end; radial: centre (from) only
    qreal radius = 0;
    // Offsets run from 0 to 1 along the gradient, the range both QGradient and SVG use.
    std::vector<std::pair<qreal, QColor>> stops;
};

// A default QColor is invalid, so an empty {} gives no outline; both outputs test the colour, not
// the width. The width is in grid units and scales with the picture: 2 becomes 1 pixel at size 24.
struct Stroke {
    QColor colour; // invalid: no outline
    qreal width = 0;
    Qt::PenCapStyle cap = Qt::SquareCap; // QPen's own default
};

// The kind decides which of box, points and path is read; the others stay empty. The initialisers
// in iconShapes are positional, so reordering these fields would break them.
struct Shape {
    enum Kind { Square, Rect, Ellipse, Line, Polyline, Outline } kind;
    Fill fill;
    Stroke stroke;
    QRectF box;                  // Square, Rect, Ellipse
    std::vector<QPointF> points; // Line (two), Polyline
    QPainterPath path;           // Outline
};

Fill solid(QColor c) { return {Fill::Solid, c, {}, {}, 0, {}}; }

Fill linear(QPointF from, QPointF to, std::vector<std::pair<qreal, QColor>> stops)
{
    return {Fill::Linear, {}, from, to, 0, std::move(stops)};
}

Fill radial(QPointF centre, qreal radius, std::vector<std::pair<qreal, QColor>> stops)
{
    return {Fill::Radial, {}, centre, {}, radius, std::move(stops)};
}

// Turns a centre and radius into the bounding box an Ellipse needs: (36, 11) with radius 7 gives x
// 29 to 43 and y 4 to 18.
QRectF around(QPointF centre, qreal radius)
{
    return {centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius};
}

// Lists the shapes from back to front. Inserting one elsewhere than at the end changes what it
// hides.
std::vector<Shape> iconShapes()
{
    std::vector<Shape> s;
    const auto line = [&s](Stroke stroke, QPointF a, QPointF b) {
        s.push_back({Shape::Line, {}, stroke, {}, {a, b}, {}});
    };

    // Must stay first and span the whole grid: iconAt starts from an uninitialised image, and this
    // square is what gives every pixel a value.
    s.push_back({Shape::Square, linear({0, 0}, {0, kGrid}, {{0, QColor(70, 130, 210)}, {1, QColor(20, 55, 130)}}),
                 {}, QRectF(0, 0, kGrid, kGrid), {}, {}});

    // A lit bulb behind the meter, upper right.
    const QPointF bulb(36, 11);
    // The glow reaches past the top and right edges (y from -4, x to 51) and is cut off there. Its
    // last stop has alpha 0, so it fades into the background without a visible rim.
    s.push_back({Shape::Ellipse,
                 radial(bulb, 15,
                        {{0.0, QColor(255, 250, 200, 255)}, {0.45, QColor(255, 215, 80, 160)},
                         {1.0, QColor(255, 200, 60, 0)}}),
                 {}, around(bulb, 15), {}, {}});
    s.push_back({Shape::Rect,
                 linear({32, 0}, {40, 0},
                        {{0, QColor(110, 110, 115)}, {0.5, QColor(215, 215, 220)}, {1, QColor(100, 100, 105)}}),
                 {}, QRectF(32.5, 17, 7, 7), {}, {}});
    const Stroke thread{QColor(80, 80, 85), 0.8};
    line(thread, {32.5, 19.5}, {39.5, 19.5});
    line(thread, {32.5, 22}, {39.5, 22});
    // The glass ends at y 18 and the metal part starts at 17, so drawing the glass later lets it
    // overlap the joint.
    s.push_back({Shape::Ellipse, solid(QColor(255, 240, 160)), {QColor(190, 140, 30), 0.9}, around(bulb, 7), {}, {}});
    s.push_back({Shape::Polyline, {}, {QColor(230, 110, 20), 1.1}, {},
                 {{33, 14}, {34.5, 9.5}, {36, 13}, {37.5, 9.5}, {39, 14}}, {}});

    // Ammeter dial.
    const QPointF pivot(19, 31);
    // The dial centre lies two units above the pivot, so ticks and needle swing about a point
    // below the middle of the face. The dial comes after the bulb and covers the lower left corner
    // of the metal part.
    s.push_back({Shape::Ellipse, solid(QColor(248, 248, 244)), {QColor(30, 30, 35), 2}, around({19, 29}, 16), {}, {}});
    const Stroke tick{QColor(40, 40, 40), 1.2, Qt::FlatCap};
    // Seven ticks, 20 degrees apart, run from 150 degrees on the left to 30 on the right. Every
    // third one (k = 0, 3, 6) is longer because it starts nearer the pivot. Sines are negated
    // since y grows downwards: k = 3 is 90 degrees and runs from (19, 21.5) to (19, 18).
    for (int k = 0; k <= 6; ++k) {
        const double a = (150 - k * 20) * M_PI / 180;
        const double inner = (k % 3 == 0) ? 9.5 : 11.2;
        line(tick, pivot + QPointF(inner * std::cos(a), -inner * std::sin(a)),
             pivot + QPointF(13 * std::cos(a), -13 * std::sin(a)));
    }
    // At 65 degrees the needle points between the ticks at 70 and 50, with its tip near (24.3,
    // 19.7).
    const double needle = 65 * M_PI / 180;
    line({QColor(205, 25, 25), 1.6, Qt::RoundCap}, pivot,
         pivot + QPointF(12.5 * std::cos(needle), -12.5 * std::sin(needle)));
    const QColor hub(30, 30, 35);
    s.push_back({Shape::Ellipse, solid(hub), {}, around(pivot, 2), {}, {}});
    // The letter is stored as glyph outlines, so the SVG needs no font on the machine that shows
    // it.
    s.push_back({Shape::Outline, solid(hub), {}, {}, {},
                 centredText(pixelFont("LiberationSans-Bold.ttf", 10, false, true), QStringLiteral("A"), {19, 39.5})});
    return s;
}

// Gradients keep Qt's default logical coordinates, so they follow the painter's scale together
// with the shapes.
QBrush brushOf(const Fill &f)
{
    switch (f.kind) {
    case Fill::None:
        return Qt::NoBrush;
    case Fill::Solid:
        return f.colour;
    case Fill::Linear: {
        QLinearGradient g(f.from, f.to);
        for (const auto &[at, c] : f.stops)
            g.setColorAt(at, c);
        return g;
    }
    case Fill::Radial: {
        QRadialGradient g(f.from, f.radius);
        for (const auto &[at, c] : f.stops)
            g.setColorAt(at, c);
        return g;
    }
    }
    return Qt::NoBrush;
}

void paint(QPainter &p, const std::vector<Shape> &shapes)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const Shape &s : shapes) {
        // Pen and brush are set anew for each shape, so nothing carries over from the one before.
        if (s.stroke.colour.isValid())
            p.setPen(QPen(s.stroke.colour, s.stroke.width, Qt::SolidLine, s.stroke.cap));
        else
            p.setPen(Qt::NoPen);
        p.setBrush(brushOf(s.fill));
        switch (s.kind) {
        // fillRect ignores the pen, so an outline given to a Square would show only in the SVG.
        // The box is rounded to whole units.
        case Shape::Square:
            p.fillRect(s.box.toRect(), p.brush());
            break;
        case Shape::Rect:
            p.drawRect(s.box);
            break;
        case Shape::Ellipse:
            p.drawEllipse(s.box);
            break;
        case Shape::Line:
            p.drawLine(s.points[0], s.points[1]);
            break;
        case Shape::Polyline:
            p.drawPolyline(s.points.data(), int(s.points.size()));
            break;
        case Shape::Outline:
            p.drawPath(s.path);
            break;
        }
    }
}

// Numbers as SVG takes them: up to four decimals, no trailing zeros.
QString num(qreal v)
{
    QString t = QString::number(v, 'f', 4);
    // The test for a point stops the trimming once the point itself is gone, which keeps whole
    // numbers intact: 19.5000 becomes 19.5, and 10.0000 becomes 10, not 1.
    while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.')))
        t.chop(1);
    // A tiny negative value rounds to -0.0000 and is trimmed to -0.
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

// The alpha is dropped here, so solid fills and outlines have to be opaque; gradient stops write
// theirs separately.
QString rgb(QColor c) { return c.name(QColor::HexRgb); }

// Expects a Linear or Radial fill; anything but Linear is written as radial. userSpaceOnUse makes
// the coordinates grid units, as in the painted version, instead of fractions of the shape's box.
QString gradientXml(const Fill &f, const QString &id)
{
    QString xml = f.kind == Fill::Linear
                      ? QStringLiteral("    <linearGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" "
                                       "x1=\"%2\" y1=\"%3\" x2=\"%4\" y2=\"%5\">\n")
                            .arg(id, num(f.from.x()), num(f.from.y()), num(f.to.x()), num(f.to.y()))
                      : QStringLiteral("    <radialGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" "
                                       "cx=\"%2\" cy=\"%3\" r=\"%4\">\n")
                            .arg(id, num(f.from.x()), num(f.from.y()), num(f.radius));
    for (const auto &[at, c] : f.stops) {
        xml += QStringLiteral("      <stop offset=\"%1\" stop-color=\"%2\"").arg(num(at), rgb(c));
        // Opacity is written only when needed: alpha 160 becomes 0.6275.
        if (c.alpha() != 255)
            xml += QStringLiteral(" stop-opacity=\"%1\"").arg(num(c.alphaF()));
        xml += QStringLiteral("/>\n");
    }
    xml += f.kind == Fill::Linear ? QStringLiteral("    </linearGradient>\n") : QStringLiteral("    </radialGradient>\n");
    return xml;
}

QString pathData(const QPainterPath &path)
{
    QStringList d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            d << QStringLiteral("M%1 %2").arg(num(e.x), num(e.y));
            break;
        case QPainterPath::LineToElement:
            d << QStringLiteral("L%1 %2").arg(num(e.x), num(e.y));
            break;
        // Qt stores a cubic curve as three elements: this one is the first control point, and the
        // next two hold the second control point and the end. All three go into one C command, so
        // the index skips the other two.
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            d << QStringLiteral("C%1 %2 %3 %4 %5 %6")
                     .arg(num(e.x), num(e.y), num(c2.x), num(c2.y), num(end.x), num(end.y));
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break; // consumed with its curve
        }
    }
    return d.join(u' ');
}

QString capName(Qt::PenCapStyle cap)
{
    switch (cap) {
    case Qt::FlatCap:
        return QStringLiteral("butt");
    case Qt::RoundCap:
        return QStringLiteral("round");
    default:
        return QStringLiteral("square");
    }
}

} // namespace

QImage icon() { return iconAt(kGrid); }

QImage iconAt(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    QPainter p(&image);
    // Size 96 scales by 2 and size 24 by 0.5; line widths scale along.
    if (size != kGrid)
        p.scale(qreal(size) / kGrid, qreal(size) / kGrid);
    paint(p, iconShapes());
    p.end();
    return image;
}

QByteArray iconSvg()
{
    QString defs;
    QString body;
    int gradients = 0;
    for (const Shape &s : iconShapes()) {
        QString fill = QStringLiteral("none");
        if (s.fill.kind == Fill::Solid) {
            fill = rgb(s.fill.colour);
        } else if (s.fill.kind != Fill::None) {
            // Only gradients advance the counter, so ids are unique and run g1, g2, g3 in list
            // order.
            const QString id = QStringLiteral("g%1").arg(++gradients);
            defs += gradientXml(s.fill, id);
            fill = QStringLiteral("url(#%1)").arg(id);
        }
        // The fill is always written, even as none, because SVG would otherwise fill shapes such
        // as the polyline with black.
        QString paint = QStringLiteral("fill=\"%1\"").arg(fill);
        // Bevel is QPen's default join, whereas SVG defaults to miter, so it is spelled out to
        // keep the filament's corners alike.
        if (s.stroke.colour.isValid())
            paint += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-linecap=\"%3\" stroke-linejoin=\"bevel\"")
                         .arg(rgb(s.stroke.colour), num(s.stroke.width), capName(s.stroke.cap));
        switch (s.kind) {
        case Shape::Square:
        case Shape::Rect:
            body += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" %5/>\n")
                        .arg(num(s.box.x()), num(s.box.y()), num(s.box.width()), num(s.box.height()), paint);
            break;
        case Shape::Ellipse:
            body += QStringLiteral("  <ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" %5/>\n")
                        .arg(num(s.box.center().x()), num(s.box.center().y()), num(s.box.width() / 2),
                             num(s.box.height() / 2), paint);
            break;
        case Shape::Line:
            body += QStringLiteral("  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" %5/>\n")
                        .arg(num(s.points[0].x()), num(s.points[0].y()), num(s.points[1].x()),
                             num(s.points[1].y()), paint);
            break;
        case Shape::Polyline: {
            QStringList points;
            for (const QPointF &pt : s.points)
                points << num(pt.x()) + u',' + num(pt.y());
            body += QStringLiteral("  <polyline points=\"%1\" %2/>\n").arg(points.join(u' '), paint);
            break;
        }
        case Shape::Outline:
            // The path's own fill rule is passed on because the defaults differ: odd-even in
            // QPainterPath, nonzero in SVG. The wrong rule could fill the hole in the letter.
            body += QStringLiteral("  <path d=\"%1\" fill-rule=\"%2\" %3/>\n")
                        .arg(pathData(s.path),
                             s.path.fillRule() == Qt::WindingFill ? QStringLiteral("nonzero")
                                                                  : QStringLiteral("evenodd"),
                             paint);
            break;
        }
    }
    const QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                                       "viewBox=\"0 0 %1 %1\">\n"
                                       "  <defs>\n%2  </defs>\n%3</svg>\n")
                            .arg(QString::number(kGrid), defs, body);
    return svg.toUtf8();
}

// Returns the file names relative to dir, in writing order. On failure it sets error, which must
// not be null, and returns an empty list; files already written stay on disk. On success error is
// left untouched and the list holds at least the SVG.
QStringList writeDesktopIcons(const QDir &dir, QString *error)
{
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        *error = QStringLiteral("cannot create %1").arg(dir.path());
        return {};
    }
    QStringList written;
    for (const int size : kDesktopIconSizes) {
        const QString file = QStringLiteral("%1x%1.png").arg(size);
        if (!iconAt(size).save(dir.filePath(file), "PNG")) {
            *error = QStringLiteral("cannot write %1").arg(dir.filePath(file));
            return {};
        }
        written << file;
    }
    const QString file = QStringLiteral("scalable.svg");
    QFile svg(dir.filePath(file));
    // The flush pushes buffered data out here, so a failure at that point is still reported
    // instead of passing unnoticed when the file closes.
    if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate) || svg.write(iconSvg()) < 0 || !svg.flush()) {
        *error = QStringLiteral("cannot write %1").arg(svg.fileName());
        return {};
    }
    written << file;
    return written;
}

} // namespace art
