#pragma once

#include <array>
#include <string_view>

namespace bench {

enum class Coding { Gif, Jpeg };

// How a GIF names its key colour (the palette colour of its transparent index).
enum class Key {
    None,        // no transparent index
    Black,       // black, the index the see-through pixels use
    BlackUnused, // black, an index no pixel uses: the black surroundings use a
                 // second black entry, so only keying by colour leaves them out
    UnusedBlue,  // (0,128,255), used by no pixel
};

// How one picture of the set is coded and carried. Its size is the file's own
// (the header says it); which control holds it, and whether that control
// leaves the key colour out (its Transparent flag), the layout says.
struct PictureInfo {
    std::string_view resource;  // Qt resource path of the coded file
    Coding coding;
    int colours;                // GIF palette size; 0 for JPEG
    Key key;
    bool progressive = false;   // JPEG coded in progressive scans
};

// The pictures, by what they show.
namespace pictures {
// clang-format off
inline constexpr PictureInfo titleLettering {":/pictures/Image1.gif",   Coding::Gif,  32,  Key::Black};
inline constexpr PictureInfo photograph     {":/pictures/Image2.jpg",   Coding::Jpeg, 0,   Key::None};
inline constexpr PictureInfo procedureSheet {":/pictures/Image3.gif",   Coding::Gif,  8,   Key::Black};
inline constexpr PictureInfo circuitDiagram {":/pictures/Img_sh1.gif",  Coding::Gif,  16,  Key::Black};
inline constexpr PictureInfo battery        {":/pictures/Img_akum.gif", Coding::Gif,  32,  Key::Black};
inline constexpr PictureInfo rheostatBox    {":/pictures/Img_reo.jpg",  Coding::Jpeg, 0,   Key::None};
inline constexpr PictureInfo litButton      {":/pictures/Img_kn.gif",   Coding::Gif,  32,  Key::Black};
inline constexpr PictureInfo digit0         {":/pictures/Img_c0.gif",   Coding::Gif,  16,  Key::UnusedBlue};
inline constexpr PictureInfo digit1         {":/pictures/Img_c1.gif",   Coding::Gif,  16,  Key::UnusedBlue};
inline constexpr PictureInfo digit2         {":/pictures/Img_c2.gif",   Coding::Gif,  16,  Key::None};
inline constexpr PictureInfo digit3         {":/pictures/Img_c3.gif",   Coding::Gif,  16,  Key::None};
inline constexpr PictureInfo digit4         {":/pictures/Img_c4.gif",   Coding::Gif,  16,  Key::None};
inline constexpr PictureInfo digit8         {":/pictures/Img_c8.gif",   Coding::Gif,  16,  Key::None};
inline constexpr PictureInfo digit9         {":/pictures/Img_c9.gif",   Coding::Gif,  16,  Key::None};
inline constexpr PictureInfo switchOff      {":/pictures/Img_vk0.jpg",  Coding::Jpeg, 0,   Key::None};
inline constexpr PictureInfo switchOn       {":/pictures/Img_vk1.jpg",  Coding::Jpeg, 0,   Key::None};
inline constexpr PictureInfo litLamp        {":/pictures/Img_lamp.gif", Coding::Gif,  256, Key::BlackUnused};
inline constexpr PictureInfo unlitLamp      {":/pictures/Img_l.jpg",    Coding::Jpeg, 0,   Key::None};
inline constexpr PictureInfo ammeter        {":/pictures/Img_amp.jpg",  Coding::Jpeg, 0,   Key::None};
inline constexpr PictureInfo voltmeter      {":/pictures/Img_volt.jpg", Coding::Jpeg, 0,   Key::None, true};
inline constexpr PictureInfo needle         {":/pictures/Img_str.gif",  Coding::Gif,  64,  Key::BlackUnused}; // both needles
// clang-format on
} // namespace pictures

// Every file of the set: 22 pictures, of which the two needles share one.
inline constexpr std::array<const PictureInfo *, 21> kPictureFiles{{
    &pictures::titleLettering, &pictures::photograph, &pictures::procedureSheet, &pictures::circuitDiagram,
    &pictures::battery, &pictures::rheostatBox, &pictures::litButton, &pictures::digit0, &pictures::digit1,
    &pictures::digit2, &pictures::digit3, &pictures::digit4, &pictures::digit8, &pictures::digit9,
    &pictures::switchOff, &pictures::switchOn, &pictures::litLamp, &pictures::unlitLamp, &pictures::ammeter,
    &pictures::voltmeter, &pictures::needle,
}};

// The rheostat display's digit pictures by the digit they show; nullptr
// where the set has none.
inline constexpr std::array<const PictureInfo *, 10> kDigitPictures{{
    &pictures::digit0, &pictures::digit1, &pictures::digit2, &pictures::digit3, &pictures::digit4,
    nullptr, nullptr, nullptr, &pictures::digit8, &pictures::digit9,
}};

inline constexpr std::string_view kIconResource = ":/pictures/icon.ico";

// The same pictures drawn at twice the size, for screens above one device
// pixel per layout pixel: the same file names, coding and key colour, in
// this subfolder of the resources (":/pictures/2x/Img_amp.jpg").
inline constexpr std::string_view kDoubleSizeFolder = "2x";

// The natural-size pictures and the icon decoded at build time, under the
// same file names in this subfolder (":/pictures/pixels/Img_amp.jpg"), and
// what was noted of them (their sizes) in the other.
inline constexpr std::string_view kPixelsFolder = "pixels";
inline constexpr std::string_view kPixelNotesFolder = "pixel-notes";

// The digit a picture shows on the display; -1 for one that shows none.
constexpr int digitShownBy(const PictureInfo *picture)
{
    for (int d = 0; d < int(kDigitPictures.size()); ++d)
        if (picture && kDigitPictures[size_t(d)] == picture)
            return d;
    return -1;
}

} // namespace bench
