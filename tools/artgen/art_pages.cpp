// The pages: title lettering, photograph, procedure sheet, circuit diagram
//
// The see-through pictures are drawn antialiased on white paper and the paper
// is keyed out afterwards, so their soft edges are made for the light panels
// the program shows them on.
#include "art.h"
#include "bench/page_text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace art {

namespace {

const QColor kInk(2, 2, 2);

QImage paper(int width, int height, int scale)
{
    return solidImage(width, height, Qt::white, scale);
}

// Untouched paper becomes the key colour; everything else is lifted to at
// least (2,2,2) so that no ink can be taken for the key.
void keyOutPaper(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            if ((c & 0xffffffu) == 0xffffffu) {
                line[x] = qRgb(0, 0, 0);
                continue;
            }
            line[x] = qRgb(std::max(qRed(c), 2), std::max(qGreen(c), 2), std::max(qBlue(c), 2));
        }
    }
}

// Registers every face of the families these pages use before any font is
// matched: a face registered later could change which face an earlier
// request resolves to, and so the layout of the next drawing.
void registerFaces()
{
    static const bool done = [] {
        for (const char *file : {"LiberationSerif-Regular.ttf", "LiberationSerif-Italic.ttf", "LiberationSerif-Bold.ttf",
                                 "LiberationSerif-BoldItalic.ttf", "LiberationSans-Regular.ttf", "LiberationSans-Italic.ttf",
                                 "LiberationSans-Bold.ttf", "LiberationSans-BoldItalic.ttf"})
            fontFamily(file);
        return true;
    }();
    (void)done;
}

} // namespace

QFont pixelFont(const char *fileName, int pixelSize, bool italic, bool bold)
{
    registerFaces();
    QFont font(fontFamily(fileName));
    font.setPixelSize(pixelSize);
    font.setItalic(italic);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoFontMerging));
    return font;
}

QPainterPath centredText(const QFont &font, const QString &text, QPointF centre)
{
    QPainterPath path;
    path.addText(QPointF(0, 0), font, text);
    const QRectF box = path.boundingRect();
    return QTransform::fromTranslate(centre.x() - box.center().x(), centre.y() - box.center().y()).map(path);
}

namespace {

// ---------------------------------------------------------------------------
// Circuit diagram

struct CircuitStyle {
    QColor line;
    QColor voltLetter;
    bool markLamp; // the bold R beside the lamp, as on the procedure sheet
};

// Draws the lab's circuit so that its ink fills `box` exactly. Wires run on
// whole-pixel positions with a 2-pixel pen, so they come out crisp at any
// box size; the symbols keep their round shapes.
void drawCircuit(QPainter &p, const QRect &box, const CircuitStyle &style)
{
    const double w = box.width();
    const double h = box.height();
    const auto X = [&](double f) { return double(box.left() + qRound(f * w)); };
    const auto Y = [&](double f) { return double(box.top() + qRound(f * h)); };

    const double r = qRound(15.0 * h / 162.0);      // meter and lamp circles
    const double half = qRound(0.1 * h);            // half the long battery plate
    const double xL = box.left() + 1;               // left wire
    const double xR = box.right();                  // right wire
    const double yV = box.top() + r + 1;            // voltmeter bridge
    const double yT = Y(0.36);                      // top wire
    const double yB = box.bottom() + 1 - half;      // bottom wire
    const double xA = X(0.29);                      // ammeter
    const double xLamp = X(0.66);
    const double xJ1 = xLamp - qRound(0.15 * w);
    const double xJ2 = xLamp + qRound(0.15 * w);
    const double xShort = X(0.15);
    const double xLong = xShort + 9;
    const double xLead = X(0.37);
    const double ySlider = yB - qRound(0.2 * h);
    const double rheoL = X(0.47), rheoR = X(0.77);
    const double rheoT = yB - 7, rheoB = yB + 7;
    const double xArrow = rheoL + qRound(0.62 * (rheoR - rheoL));
    const double ySw1 = yT + qRound(0.21 * h);      // open contact
    const double ySw2 = yT + qRound(0.40 * h);      // blade pivot

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(style.line, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);

    const auto wire = [&](std::initializer_list<QPointF> pts) {
        p.drawPolyline(std::data(pts), int(pts.size()));
    };

    // Top wire, the ammeter and the lamp in it, and the left wire above the switch.
    wire({{xL, ySw1}, {xL, yT}, {xA - r, yT}});
    wire({{xA + r, yT}, {xLamp - r, yT}});
    wire({{xLamp + r, yT}, {xR, yT}, {xR, yB}, {rheoR, yB}});
    p.drawEllipse(QPointF(xA, yT), r, r);
    p.drawEllipse(QPointF(xLamp, yT), r, r);
    const double d = r / std::sqrt(2.0);
    p.drawLine(QPointF(xLamp - d, yT - d), QPointF(xLamp + d, yT + d));
    p.drawLine(QPointF(xLamp - d, yT + d), QPointF(xLamp + d, yT - d));

    // Voltmeter bridge across the lamp.
    wire({{xJ1, yT}, {xJ1, yV}, {xLamp - r, yV}});
    wire({{xLamp + r, yV}, {xJ2, yV}, {xJ2, yT}});
    p.drawEllipse(QPointF(xLamp, yV), r, r);

    // Switch, open: the blade leans away from its upper contact.
    wire({{xL, ySw2}, {xL, yB}, {xShort, yB}});
    const double blade = (ySw2 - ySw1) * 1.12;
    const double lean = 0.52; // about 30 degrees
    p.drawLine(QPointF(xL, ySw2), QPointF(xL + blade * std::sin(lean), ySw2 - blade * std::cos(lean)));

    // Cell: short thick plate, then the long thin one.
    p.setPen(QPen(style.line, 4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(xShort, yB - half / 2), QPointF(xShort, yB + half / 2));
    p.setPen(pen);
    p.drawLine(QPointF(xLong, yB - half), QPointF(xLong, yB + half));

    // Rheostat: the lead from the cell ends in the slider arrow; the left end
    // of the resistor stays free.
    const double head = 9;
    wire({{xLong, yB}, {xLead, yB}, {xLead, ySlider}, {xArrow, ySlider}, {xArrow, rheoT - head + 1}});
    p.drawRect(QRectF(rheoL, rheoT, rheoR - rheoL, rheoB - rheoT));

    p.setPen(Qt::NoPen);
    p.setBrush(style.line);
    QPainterPath arrow;
    arrow.moveTo(xArrow, rheoT - 1);
    arrow.lineTo(xArrow - 4.5, rheoT - 1 - head);
    arrow.lineTo(xArrow + 4.5, rheoT - 1 - head);
    arrow.closeSubpath();
    p.drawPath(arrow);
    p.drawEllipse(QPointF(xJ1, yT), 3.5, 3.5);
    p.drawEllipse(QPointF(xJ2, yT), 3.5, 3.5);

    // Letters.
    const int letterSize = qRound(r * 1.15);
    const QFont sans = pixelFont("LiberationSans-Bold.ttf", letterSize);
    p.drawPath(centredText(sans, QStringLiteral("A"), {xA, yT}));
    p.setBrush(style.voltLetter);
    p.drawPath(centredText(sans, QStringLiteral("V"), {xLamp, yV}));
    if (style.markLamp) {
        p.setBrush(style.line);
        const QFont bold = pixelFont("LiberationSerif-Bold.ttf", letterSize + 3, false, true);
        p.drawPath(centredText(bold, QStringLiteral("R"), {xLamp, yT + r + 15}));
    }
    p.restore();
}

// ---------------------------------------------------------------------------
// Procedure sheet

constexpr int kSheetTextSize = 19;

struct SheetFonts {
    QFont upright = pixelFont("LiberationSerif-Regular.ttf", kSheetTextSize);
    QFont italic = pixelFont("LiberationSerif-Italic.ttf", kSheetTextSize, true);
};

// A piece of a word in one style; "{U/I}" stands for the fraction.
struct Run {
    QString text;
    bool italic;
};

constexpr auto kFraction = "{U/I}";

// Splits a word of the sheet's markup: '*' switches italics on and off.
std::vector<Run> runsOf(const QString &word, bool &italic)
{
    std::vector<Run> runs;
    QString current;
    const auto flush = [&] {
        if (!current.isEmpty())
            runs.push_back({current, italic});
        current.clear();
    };
    for (int i = 0; i < word.size(); ++i) {
        if (word[i] == u'*') {
            flush();
            italic = !italic;
        } else if (word.mid(i).startsWith(QLatin1String(kFraction))) {
            flush();
            runs.push_back({QString::fromLatin1(kFraction), true});
            i += int(qstrlen(kFraction)) - 1;
        } else {
            current += word[i];
        }
    }
    flush();
    return runs;
}

// The fraction U over I, set in rows 263..294 around a one-pixel bar.
struct Fraction {
    static constexpr int top = 263, bottom = 294, bar = 279;
    static double width(const SheetFonts &f)
    {
        const QFontMetricsF fm(f.italic);
        return std::max(fm.horizontalAdvance(u'U'), fm.horizontalAdvance(u'I')) + 4;
    }
    static void draw(QPainter &p, const SheetFonts &f, double x)
    {
        const double wd = width(f);
        // Whole-pixel baselines keep U's top in row 263 and I's foot in row 294.
        const QFontMetricsF fm(f.italic);
        p.setFont(f.italic);
        const auto place = [&](QChar letter, int edge, bool fromTop) {
            const QRectF box = fm.boundingRect(letter);
            const double baseline = fromTop ? std::ceil(edge - box.top()) : std::floor(edge - box.bottom());
            p.drawText(QPointF(x + (wd - fm.horizontalAdvance(letter)) / 2, baseline), QString(letter));
        };
        place(u'U', top, true);
        place(u'I', bottom + 1, false);
        p.fillRect(QRectF(std::round(x), bar, std::round(wd), 1), kInk);
    }
};

double runWidth(const SheetFonts &f, const Run &run)
{
    if (run.text == QLatin1String(kFraction))
        return Fraction::width(f);
    return QFontMetricsF(run.italic ? f.italic : f.upright).horizontalAdvance(run.text);
}

void drawRun(QPainter &p, const SheetFonts &f, const Run &run, double x, double baseline)
{
    if (run.text == QLatin1String(kFraction)) {
        Fraction::draw(p, f, x);
        return;
    }
    p.setFont(run.italic ? f.italic : f.upright);
    p.drawText(QPointF(x, baseline), run.text);
}

// One printed line: its words are spread to fill left..right when justified,
// otherwise set with plain spaces from the left edge.
struct SheetLine {
    int left;
    int right;
    int baseline;
    bool justify;
    const char *text;
};

void drawLine(QPainter &p, const SheetFonts &f, const SheetLine &line)
{
    bool italic = false;
    std::vector<std::vector<Run>> words;
    std::vector<double> widths;
    double total = 0;
    for (const QString &word : QString::fromUtf8(line.text).split(u' ', Qt::SkipEmptyParts)) {
        words.push_back(runsOf(word, italic));
        double wd = 0;
        for (const Run &run : words.back())
            wd += runWidth(f, run);
        widths.push_back(wd);
        total += wd;
    }
    if (words.empty())
        return;

    // Letters such as "ж" or an italic end reach past their advance; keep
    // their ink, not just their advance, inside the margins.
    const auto bearing = [&](const Run &run, bool leftSide) {
        if (run.text == QLatin1String(kFraction))
            return 0.0;
        const QFontMetricsF fm(run.italic ? f.italic : f.upright);
        return std::min(0.0, leftSide ? fm.leftBearing(run.text.front()) : fm.rightBearing(run.text.back()));
    };
    const double left = line.left - bearing(words.front().front(), true);
    const double right = line.right + 1 + bearing(words.back().back(), false);

    const int gaps = int(words.size()) - 1;
    double gap = QFontMetricsF(f.upright).horizontalAdvance(u' ');
    if (line.justify && gaps > 0)
        gap = (right - left - total) / gaps;

    double x = left;
    for (std::size_t i = 0; i < words.size(); ++i) {
        double rx = x;
        for (const Run &run : words[i]) {
            drawRun(p, f, run, rx, line.baseline);
            rx += runWidth(f, run);
        }
        x += widths[i] + gap;
    }
}

// Centres one cell's text between two rules.
void drawCell(QPainter &p, const SheetFonts &f, int left, int right, int baseline, const char *text)
{
    bool italic = false;
    const std::vector<Run> runs = runsOf(QString::fromUtf8(text), italic);
    double wd = 0;
    for (const Run &run : runs)
        wd += runWidth(f, run);
    double x = (left + right + 1) / 2.0 - wd / 2;
    for (const Run &run : runs) {
        drawRun(p, f, run, x, baseline);
        x += runWidth(f, run);
    }
}

// The page, line by line. Margins 22..696 with a paragraph indent of 28;
// the right column beside the diagram runs 347..696.
constexpr int kL = 22, kR = 696, kIndent = 50, kColL = 347, kColIndent = 375;

const SheetLine kSheetLines[] = {
    {kIndent, kR, 20, true, bench::kSheetLines[0].text},
    {kL, kR, 44, true, bench::kSheetLines[1].text},
    {kL, kR, 68, false, bench::kSheetLines[2].text},

    {kColIndent, kR, 92, true, bench::kSheetLines[3].text},
    {kColL, kR, 116, true, bench::kSheetLines[4].text},
    {kColL, kR, 140, true, bench::kSheetLines[5].text},
    {kColL, kR, 164, true, bench::kSheetLines[6].text},
    {kColL, kR, 188, false, bench::kSheetLines[7].text},
    {kColIndent, kR, 212, true, bench::kSheetLines[8].text},
    {kColL, kR, 236, true, bench::kSheetLines[9].text},

    {kL, kR, 284, false, bench::kSheetLines[10].text},
    {kIndent, kR, 315, false, bench::kSheetLines[11].text},
    {kIndent, kR, 339, false, bench::kSheetLines[12].text},

    {kIndent, kR, 446, true, bench::kSheetLines[13].text},
    {kL, kR, 470, false, bench::kSheetLines[14].text},
};

constexpr int kTableColumns[] = {27, 184, 366, 539, 690};
constexpr int kTableRows[] = {352, 375, 397, 419};
constexpr const auto &kTableCells = bench::kSheetTable;

void drawTable(QPainter &p, const SheetFonts &f)
{
    const int left = kTableColumns[0], right = kTableColumns[4];
    const int top = kTableRows[0], bottom = kTableRows[3];
    for (int x : kTableColumns)
        p.fillRect(x, top, 1, bottom - top + 1, kInk);
    for (int y : kTableRows)
        p.fillRect(left, y, right - left + 1, 1, kInk);

    const double capHeight = QFontMetricsF(f.upright).capHeight();
    for (int row = 0; row < 3; ++row) {
        const double middle = (kTableRows[row] + kTableRows[row + 1] + 1) / 2.0;
        const int baseline = qRound(middle + capHeight / 2);
        for (int col = 0; col < 4; ++col)
            drawCell(p, f, kTableColumns[col] + 1, kTableColumns[col + 1] - 1, baseline, kTableCells[row][col]);
    }
}

// ---------------------------------------------------------------------------
// Photograph

// Small deterministic noise, the grain of the photograph.
struct Grain {
    std::uint32_t state = 0x2545f491u;
    int next(int amplitude)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int(state % std::uint32_t(2 * amplitude + 1)) - amplitude;
    }
};

// A 5 mm diode standing on its legs, lit. `base` is the middle of its flange;
// the drawing is turned by `angle` degrees.
void drawDiode(QPainter &p, QPointF base, double angle, QColor body, QColor glow, QColor core)
{
    p.save();
    p.translate(base);
    p.rotate(angle);
    p.scale(1.35, 1.35);

    // Light thrown around: additive, so it brightens what lies beneath.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    QRadialGradient halo(QPointF(0, -22), 58);
    QColor g0 = glow, g1 = glow, g2 = glow;
    g0.setAlpha(255);
    g1.setAlpha(95);
    g2.setAlpha(0);
    halo.setColorAt(0.0, g0);
    halo.setColorAt(0.22, g1);
    halo.setColorAt(1.0, g2);
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(QPointF(0, -22), 58, 58);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // Legs, lit from the diode above.
    QLinearGradient legLight(0, 0, 0, 80);
    legLight.setColorAt(0, QColor(150, 150, 150));
    legLight.setColorAt(1, QColor(25, 25, 28));
    p.setPen(QPen(QBrush(legLight), 2.6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(-5, 0), QPointF(-5, 80));
    p.drawLine(QPointF(5, 0), QPointF(5, 64));

    // Epoxy body: cylinder with a dome, brighter in its middle.
    QPainterPath shell;
    shell.moveTo(-12, -4);
    shell.lineTo(-12, -30);
    shell.arcTo(QRectF(-12, -42, 24, 24), 180, -180);
    shell.lineTo(12, -4);
    shell.closeSubpath();
    QLinearGradient across(-12, 0, 12, 0);
    QColor dark = body.darker(260), mid = body, light = body.lighter(135);
    across.setColorAt(0.0, dark);
    across.setColorAt(0.3, mid);
    across.setColorAt(0.55, light);
    across.setColorAt(1.0, dark);
    p.setPen(Qt::NoPen);
    p.setBrush(across);
    p.drawPath(shell);

    // Flange.
    QLinearGradient flange(-14, 0, 14, 0);
    flange.setColorAt(0.0, body.darker(320));
    flange.setColorAt(0.5, body.darker(150));
    flange.setColorAt(1.0, body.darker(320));
    p.setBrush(flange);
    p.drawRoundedRect(QRectF(-14.5, -6, 29, 5), 1.5, 1.5);

    // Chip and its reflector cup inside, the brightest spot.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    QRadialGradient chip(QPointF(0, -24), 16);
    QColor c0 = core, c1 = glow, c2 = glow;
    c1.setAlpha(150);
    c2.setAlpha(0);
    chip.setColorAt(0.0, c0);
    chip.setColorAt(0.3, c1);
    chip.setColorAt(1.0, c2);
    p.setBrush(chip);
    p.drawEllipse(QPointF(0, -24), 16, 16);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // Specular streak on the left of the dome.
    QLinearGradient streak(0, -40, 0, -8);
    streak.setColorAt(0.0, QColor(255, 255, 255, 170));
    streak.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(streak);
    p.drawRoundedRect(QRectF(-8.5, -37, 3, 26), 1.5, 1.5);
    p.restore();
}

// ---------------------------------------------------------------------------
// Title lettering

struct TitleLine {
    const char *text;
    int top;
    int bottom;
};

const TitleLine kTitleLines[] = {
    {bench::kTitleLines[0], 1, 36},
    {bench::kTitleLines[1], 52, 80},
    {bench::kTitleLines[2], 96, 124},
};

} // namespace

QImage titleLettering(int scale)
{
    constexpr int width = 491, height = 125;
    QImage image = paper(width, height, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);

    QFont font = pixelFont("LiberationSans-Bold.ttf", 100, false, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);

    // One scale for all three lines, so that their letters match: the first
    // line, capitals and descenders, spans its rows.
    QPainterPath paths[3];
    for (int i = 0; i < 3; ++i)
        paths[i].addText(QPointF(0, 0), font, QString::fromUtf8(kTitleLines[i].text));
    const QRectF first = paths[0].boundingRect();
    const double fit = (kTitleLines[0].bottom + 1 - kTitleLines[0].top) / first.height();
    const double widthScale = std::min(fit, (width - 4) / first.width());

    for (int i = 0; i < 3; ++i) {
        const QRectF box = paths[i].boundingRect();
        const double top = kTitleLines[i].top, bottom = kTitleLines[i].bottom + 1;
        // Lines without capitals are stretched a little to their rows, which
        // keeps the lowercase the same height as in the first line.
        const double sy = (bottom - top) / box.height();
        QTransform t;
        t.translate(width / 2.0, top);
        t.scale(widthScale, sy);
        t.translate(-box.center().x(), -box.top());
        const QPainterPath glyphs = t.map(paths[i]);

        QLinearGradient fill(0, top, 0, bottom);
        fill.setColorAt(0.0, QColor(125, 195, 255));
        fill.setColorAt(0.5, QColor(35, 105, 225));
        fill.setColorAt(1.0, QColor(5, 22, 120));

        p.save();
        p.setClipPath(glyphs);
        p.fillPath(glyphs, fill);
        // A light inner edge, then a fine dark rim, both kept inside the letters.
        p.strokePath(glyphs, QPen(QColor(200, 228, 255), 2.4));
        p.strokePath(glyphs, QPen(QColor(8, 28, 110), 0.9));
        p.restore();
    }
    p.end();
    keyOutPaper(image);
    return image;
}

QImage photograph(int scale)
{
    constexpr int width = 211, height = 212;
    QImage image = paper(width, height, scale);
    const QPointF centre(105.5, 106);
    constexpr double radius = 103.5;

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);

    // Dark background with a faint falloff, as in a close-up taken in the dark.
    QRadialGradient back(centre, radius);
    back.setColorAt(0.0, QColor(14, 12, 16));
    back.setColorAt(1.0, QColor(3, 3, 5));
    p.fillPath(disc, back);

    p.save();
    p.setClipPath(disc);
    drawDiode(p, QPointF(64, 178), -14, QColor(230, 110, 20), QColor(255, 120, 10), QColor(255, 245, 200));
    drawDiode(p, QPointF(146, 112), 12, QColor(40, 90, 230), QColor(30, 90, 255), QColor(215, 240, 255));
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(120, 140, 170), 2.2));
    p.drawEllipse(centre, radius - 1.1, radius - 1.1);
    p.end();

    // Grain inside the disc only; the paper round it stays white.
    Grain grain;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double dx = (x + 0.5) / scale - centre.x(), dy = (y + 0.5) / scale - centre.y();
            if (dx * dx + dy * dy > (radius - 2.5) * (radius - 2.5))
                continue;
            const int n = grain.next(3);
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return image;
}

QImage procedureSheet(int scale)
{
    QImage image = paper(716, 478, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(kInk);
    p.setBrush(kInk);

    const SheetFonts fonts;
    for (const SheetLine &line : kSheetLines) {
        p.setPen(kInk);
        p.setBrush(kInk);
        drawLine(p, fonts, line);
    }
    drawTable(p, fonts);
    drawCircuit(p, QRect(QPoint(55, 76), QPoint(328, 261)), {kInk, kInk, true});
    p.end();
    keyOutPaper(image);
    return image;
}

QImage circuitDiagram(int scale)
{
    QImage image = paper(293, 174, scale);
    QPainter p(&image);
    drawCircuit(p, QRect(QPoint(8, 6), QPoint(284, 167)), {kInk, QColor(128, 0, 160), false});
    p.end();
    keyOutPaper(image);
    return image;
}

} // namespace art
