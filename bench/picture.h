#pragma once

#include "bench/picture_set.h"

#include <QByteArray>
#include <QImage>
#include <QRgb>

#include <optional>
#include <string_view>

class QPainter;

namespace bench {

// The palette colour of a GIF's transparent index, when the file names one.
std::optional<QRgb> gifKeyColour(const QByteArray &gif);

// One coded picture and its decoded bitmaps, with its copy drawn at twice the
// size when there is one. Copies share the decoded data.
class Picture {
public:
    Picture() = default;
    Picture(QByteArray bytes, Coding coding);
    // The picture and its double-size copy from the resources.
    static Picture fromResource(const PictureInfo &info);

    bool isEmpty() const { return m_data == nullptr || m_data->natural.bytes.isEmpty(); }
    Coding coding() const { return m_data ? m_data->coding : Coding::Gif; }
    QSize size() const;
    std::optional<QRgb> keyColour() const { return m_data ? m_data->natural.key : std::nullopt; }
    const QByteArray &bytes() const;

    // The ready bitmap: with every key-coloured pixel left out when the control
    // is transparent and the picture has a key colour (matched by colour, not by
    // palette index); otherwise every pixel opaque. Decoded once, on first use.
    const QImage &bitmap(bool transparent) const;

    // Whether a double-size drawing exists (from the resources, read when
    // first needed: a screen of ratio 1 never reads it).
    bool hasDoubleSize() const;
    // The bitmap to draw on a surface of the given device-pixel ratio: above 1
    // the double-size one (its device-pixel ratio 2, so it draws at the
    // natural size), else the one above.
    const QImage &bitmap(bool transparent, qreal ratio) const;

    // Draws at natural size with the top-left corner on `at`, in the painter's
    // logical coordinates; empty draws nothing. On a surface of ratio 1 it
    // copies the picture's pixels; on any other it draws the bitmap for that
    // ratio, smoothly scaled where its pixels do not meet the surface's.
    void draw(QPainter &painter, QPoint at, bool transparent) const;

private:
    struct Coded {
        QByteArray bytes;
        std::optional<QRgb> key;
        QString pixels; // the coded resource whose build-time pixels it has, if any
        QImage opaque;  // decoded on first use
        QImage keyed;
    };
    struct Data {
        Coding coding = Coding::Gif;
        Coded natural;
        Coded large;   // twice the size; may be empty
        QString largeResource; // where the large one is read from, until it is
        QSize size;    // read from the header when first asked
    };
    const QImage &bitmapOf(Coded &coded, bool transparent, qreal ratio) const;
    std::shared_ptr<Data> m_data;
};

// The resource folder of the pictures, or one of its subfolders.
QString resourceFolder(std::string_view sub = {});

// The pixels decoded at build time that lie at this resource path, used
// where they lie; null where there are none.
QImage pixelsAt(const QString &pixelsResource);

// The pixels of a picture of the resources (by its coded file's path) as
// decoded when the program was built; null where there are none.
QImage pixelsDecodedAtBuild(const QString &codedResource);

// Once what was wanted of them is copied, or they will not be drawn again
// for a while: the memory they were read into goes back to the system (the
// program's file still holds them; reading one again brings it back).
void releasePixelsDecodedAtBuild();
// The same for the coded pictures, once their key colours are read: what is
// drawn comes from the pixels, and a coded one read again comes back.
void releaseCodedPictures();

// A bitmap shown with the colour of its bottom-left pixel left out (how a
// transparent control shows a drawing surface of its own).
QImage keyedByBottomLeft(const QImage &canvas);

// Every pixel of `image` equal to `key` (RGB) becomes see-through, every other
// opaque: an indexed image shares its pixels under a new colour table, an
// RGB32 one without a key is itself; any other becomes premultiplied ARGB32
// with a key, RGB32 without. The device-pixel ratio is kept.
QImage applyKey(const QImage &image, std::optional<QRgb> key);

} // namespace bench
