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
    const char *control;
    QImage (*draw)(int scale);
    bool dither; // error diffusion for photographs and soft gradients
};

const Drawing kDrawings[] = {
    {"Image1", art::titleLettering, false},
    {"Image2", art::photograph, false},
    {"Image3", art::procedureSheet, false},
    {"Img_sh1", art::circuitDiagram, false},
    {"Img_akum", art::battery, false},
    {"Img_reo", art::rheostatBox, false},
    {"Img_kn", art::litButton, false},
    {"Img_c0", [](int scale) { return art::digit(0, scale); }, false},
    {"Img_c1", [](int scale) { return art::digit(1, scale); }, false},
    {"Img_c2", [](int scale) { return art::digit(2, scale); }, false},
    {"Img_c3", [](int scale) { return art::digit(3, scale); }, false},
    {"Img_c4", [](int scale) { return art::digit(4, scale); }, false},
    {"Img_c8", [](int scale) { return art::digit(8, scale); }, false},
    {"Img_c9", [](int scale) { return art::digit(9, scale); }, false},
    {"Img_vk0", [](int scale) { return art::switchPlate(false, scale); }, false},
    {"Img_vk1", [](int scale) { return art::switchPlate(true, scale); }, false},
    {"Img_lamp", art::lamp, false},
    {"Img_l", art::unlitLamp, false},
    {"Img_amp", art::ammeter, false},
    {"Img_volt", art::voltmeter, false},
    {"Img_str", art::needle, false}, // Img_str1 shares the file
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
        const QString file = art::writePicture(dir, d.control, d.draw(1), d.draw(2), d.dither, &error);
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

    // Every control of the set must have found its file.
    for (const auto &p : bench::kPictureSet) {
        const QString resource = QString::fromLatin1(p.resource.data(), qsizetype(p.resource.size()));
        if (!written.contains(resource.mid(resource.lastIndexOf(u'/') + 1)))
            return fail(QStringLiteral("no drawing for %1").arg(QString::fromLatin1(p.control.data())));
    }
    std::printf("artgen: wrote %lld pictures and %s into %s\n", static_cast<long long>(written.size()),
                qPrintable(icon), qPrintable(QDir::toNativeSeparators(dir.absolutePath())));
    return 0;
}
