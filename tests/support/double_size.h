#pragma once

// Pictures of two device pixels per layout (or picture) pixel.

#include <QImage>

#include <functional>

namespace testing_support {

// Each 2 x 2 block averaged, see-through pixels counted as white: the picture
// as it would be at one device pixel per layout pixel.
inline QImage halved(const QImage &image)
{
    QImage out(image.width() / 2, image.height() / 2, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    QRgb p = image.pixel(2 * x + dx, 2 * y + dy);
                    if (qAlpha(p) == 0)
                        p = qRgb(255, 255, 255);
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                }
            out.setPixel(x, y, qRgb((r + 2) / 4, (g + 2) / 4, (b + 2) / 4));
        }
    return out;
}

// Every device pixel of the layout pixel (x, y) passes test.
inline bool everyPixel(const QImage &img, int x, int y, const std::function<bool(QRgb)> &test)
{
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            if (!test(img.pixel(2 * x + dx, 2 * y + dy)))
                return false;
    return true;
}

} // namespace testing_support
