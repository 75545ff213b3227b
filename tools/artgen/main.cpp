// artgen: draws the pictures of the bench and writes them, coded, into the
// folder named on the command line (the project keeps them in assets/), and
// the same drawings at twice the size into its 2x folder.
//
//   artgen <output-folder>

#include "art.h"
#include "bench/picture_set.h"
#include "picture_writer.h"

#include <QDir>
#include <QGuiApplication>
#include <QSet>

#include <cstdio>

namespace {

struct Drawing {
    const bench::PictureInfo *picture;
    QImage (*draw)(int scale);
    bool dither; // error diffusion for photographs and soft gradients
};

const Drawing kDrawings[] = {
    {&bench::pictures::titleLettering, art::titleLettering, false},
    {&bench::pictures::photograph, art::photograph, false},
    {&bench::pictures::procedureSheet, art::procedureSheet, false},
    {&bench::pictures::circuitDiagram, art::circuitDiagram, false},
    {&bench::pictures::battery, art::battery, false},
    {&bench::pictures::rheostatBox, art::rheostatBox, false},
    {&bench::pictures::litButton, art::litButton, false},
    {&bench::pictures::digit0, [](int scale) { return art::digit(0, scale); }, false},
    {&bench::pictures::digit1, [](int scale) { return art::digit(1, scale); }, false},
    {&bench::pictures::digit2, [](int scale) { return art::digit(2, scale); }, false},
    {&bench::pictures::digit3, [](int scale) { return art::digit(3, scale); }, false},
    {&bench::pictures::digit4, [](int scale) { return art::digit(4, scale); }, false},
    {&bench::pictures::digit8, [](int scale) { return art::digit(8, scale); }, false},
    {&bench::pictures::digit9, [](int scale) { return art::digit(9, scale); }, false},
    {&bench::pictures::switchOff, [](int scale) { return art::switchPlate(false, scale); }, false},
    {&bench::pictures::switchOn, [](int scale) { return art::switchPlate(true, scale); }, false},
    {&bench::pictures::litLamp, art::lamp, false},
    {&bench::pictures::unlitLamp, art::unlitLamp, false},
    {&bench::pictures::ammeter, art::ammeter, false},
    {&bench::pictures::voltmeter, art::voltmeter, false},
    {&bench::pictures::needle, art::needle, false}, // both needles show it
};

int fail(const QString &message)
{
    std::fprintf(stderr, "artgen: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // The generator draws off screen; it needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: artgen <output-folder>\n");
        return 2;
    }
    QDir dir(args.at(1));
    if (!dir.exists() && !QDir().mkpath(dir.path()))
        return fail(QStringLiteral("cannot create %1").arg(dir.path()));

    QSet<QString> written;
    QString error;
    for (const Drawing &d : kDrawings) {
        const QString file = art::writePicture(dir, d.picture, d.draw(1), d.draw(2), d.dither, &error);
        if (file.isEmpty())
            return fail(error);
        written.insert(file);
    }
    const QString icon = art::writeIcon(dir, art::icon(), &error);
    if (icon.isEmpty())
        return fail(error);
    // The desktop's icons, the same drawing at the sizes an icon theme takes.
    if (art::writeDesktopIcons(QDir(dir.filePath(QStringLiteral("icons"))), &error).isEmpty())
        return fail(error);

    // Every file of the set must have been drawn.
    for (const bench::PictureInfo *p : bench::kPictureFiles) {
        const QString resource = QString::fromLatin1(p->resource.data(), qsizetype(p->resource.size()));
        const QString file = resource.mid(resource.lastIndexOf(u'/') + 1);
        if (!written.contains(file))
            return fail(QStringLiteral("no drawing for %1").arg(file));
    }
    std::printf("artgen: wrote %lld pictures and %s into %s\n", static_cast<long long>(written.size()),
                qPrintable(icon), qPrintable(QDir::toNativeSeparators(dir.absolutePath())));
    return 0;
}
