#pragma once

// Palette reduction for the GIF pictures. Deterministic: the same picture
// always gives the same palette and indexes.

#include <QImage>
#include <QRgb>

#include <cstdint>
#include <vector>

namespace art {

// How a picture's key colour (pure black) is laid out in the palette.
enum class KeyLayout {
    None,        // no transparent index; black pixels, if any, keep a black entry
    Black,       // the transparent index is the black entry the black pixels use
    BlackUnused, // the transparent index is a black entry no pixel uses; black
                 // pixels use a second black entry (so only keying by colour works)
    UnusedBlue,  // the transparent index is (0,128,255), used by no pixel
};

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<QRgb> palette;      // exactly the requested size, opaque colours
    std::vector<std::uint8_t> pixels; // row-major indexes
    int transparentIndex = -1;      // -1: the file names none
};

// Reduces the picture to a palette of exactly paletteSize entries (2..256).
// A pixel that is exactly (0,0,0) maps to a (0,0,0) entry; every other pixel
// maps to an entry that is neither (0,0,0) nor (1,1,1). With dither, the
// error of each pixel is spread over its neighbours (Floyd-Steinberg),
// which suits photographs and gradients.
IndexedImage quantize(const QImage &picture, int paletteSize, KeyLayout key, bool dither = false);

} // namespace art
