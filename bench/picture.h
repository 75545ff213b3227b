#pragma once

#include "bench/picture_set.h"

#include <QByteArray>
#include <QImage>
#include <QRgb>

#include <optional>

class QPainter;

namespace bench {

// The palette colour of a GIF's transparent index, when the file names one.
std::optional<QRgb> gifKeyColour(const QByteArray &gif);

// One coded picture and its decoded bitmaps. Copies share the decoded data.
class Picture {
public:
    Picture() = default;
    Picture(QByteArray bytes, Coding coding);
    static Picture fromResource(const PictureInfo &info);

    bool isEmpty() const { return m_data == nullptr || m_data->bytes.isEmpty(); }
    Coding coding() const { return m_data ? m_data->coding : Coding::Gif; }
    QSize size() const;
    std::optional<QRgb> keyColour() const { return m_data ? m_data->key : std::nullopt; }
    const QByteArray &bytes() const;

    // The ready bitmap: with every key-coloured pixel left out when the control
    // is transparent and the picture has a key colour (matched by colour, not by
    // palette index); otherwise every pixel opaque. Decoded once, on first use.
    const QImage &bitmap(bool transparent) const;

    // Draws at natural size with the top-left corner on `at`; empty draws nothing.
    void draw(QPainter &painter, QPoint at, bool transparent) const;

private:
    struct Data {
        QByteArray bytes;
        Coding coding = Coding::Gif;
        std::optional<QRgb> key;
        QSize size;    // read from the header when first asked
        QImage opaque; // decoded on first use
        QImage keyed;
    };
    QImage decode() const;
    std::shared_ptr<Data> m_data;
};

// A bitmap shown with the colour of its bottom-left pixel left out (how a
// transparent control shows a drawing surface of its own).
QImage keyedByBottomLeft(const QImage &canvas);

// Every pixel of `image` equal to `key` (RGB) becomes see-through, every other
// opaque: premultiplied ARGB32 with a key, RGB32 without.
QImage applyKey(const QImage &image, std::optional<QRgb> key);

} // namespace bench
