/*
 * Turns an indexed image into a GIF file through giflib, which takes its blocks in a fixed order:
 * version, screen with palette, optional transparency block, image descriptor, then the pixel
 * rows. The image is checked before the file is opened, so a rejected one leaves an existing file
 * untouched. Once the file is open, each failing exit closes the giflib handle.
 */
#include "gif_writer.h"

#include <gif_lib.h>

#include <QFile>

#include <vector>

namespace art {

namespace {
// Smallest bit count whose power of two holds paletteSize, and at least 1: 16 gives 4, 17 gives 5.
int bitsFor(int paletteSize)
{
    int bits = 1;
    while ((1 << bits) < paletteSize)
        ++bits;
    return bits;
}
} // namespace

bool writeGif(const QString &path, const IndexedImage &image, QString *error)
{
    const int size = static_cast<int>(image.palette.size());
    // GIF colour tables hold a power of two of entries, up to 256. A size of 200 gives 8 bits, and
    // 256 differs from 200, so it is refused.
    if (size < 2 || size > 256 || (1 << bitsFor(size)) != size) {
        *error = QStringLiteral("palette of %1 entries is not a power of two").arg(size);
        return false;
    }
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
        *error = QStringLiteral("pixel count does not match the size");
        return false;
    }

    std::vector<GifColorType> colours(size);
    for (int i = 0; i < size; ++i)
        colours[i] = {static_cast<GifByteType>(qRed(image.palette[i])),
                      static_cast<GifByteType>(qGreen(image.palette[i])),
                      static_cast<GifByteType>(qBlue(image.palette[i]))};

    const QByteArray name = QFile::encodeName(path);
    int code = 0;
    // The false lets giflib overwrite a file that already exists.
    GifFileType *gif = EGifOpenFileName(name.constData(), false, &code);
    if (!gif) {
        *error = QString::fromUtf8(GifErrorString(code));
        return false;
    }
    // The error code is read before closing because EGifCloseFile frees the structure that holds
    // it.
    auto fail = [&](GifFileType *g) {
        const int c = g->Error;
        int closeCode = 0;
        EGifCloseFile(g, &closeCode);
        *error = QString::fromUtf8(GifErrorString(c ? c : closeCode));
        return false;
    };

    // Must come before the screen descriptor, since the version signature is written along with
    // it.
    EGifSetGifVersion(gif, true);
    ColorMapObject *map = GifMakeMapObject(size, colours.data());
    if (!map) {
        int closeCode = 0;
        EGifCloseFile(gif, &closeCode);
        *error = QStringLiteral("out of memory");
        return false;
    }
    const int screenOk = EGifPutScreenDesc(gif, image.width, image.height, 8, 0, map);
    // giflib keeps its own copy of the map, so this one is freed whether or not the call
    // succeeded.
    GifFreeMapObject(map);
    if (screenOk != GIF_OK)
        return fail(gif);

    if (image.transparentIndex >= 0) {
        GraphicsControlBlock gcb;
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = 0;
        gcb.TransparentColor = image.transparentIndex;
        GifByteType block[4];
        EGifGCBToExtension(&gcb, block);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block) != GIF_OK)
            return fail(gif);
    }

    // No local colour map is given, so the pixels index the global palette.
    if (EGifPutImageDesc(gif, 0, 0, image.width, image.height, false, nullptr) != GIF_OK)
        return fail(gif);
    // EGifPutLine wants a writable buffer, so each row is copied out of the const image.
    std::vector<GifPixelType> line(image.width);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x)
            line[x] = image.pixels[static_cast<std::size_t>(y) * image.width + x];
        if (EGifPutLine(gif, line.data(), image.width) != GIF_OK)
            return fail(gif);
    }
    if (EGifCloseFile(gif, &code) != GIF_OK) {
        *error = QString::fromUtf8(GifErrorString(code));
        return false;
    }
    // giflib creates the file readable by its owner only.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    return true;
}

} // namespace art
