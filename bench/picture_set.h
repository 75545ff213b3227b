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
// (the header says it); whether its control leaves the key colour out is the
// control's Transparent flag in the layout.
struct PictureInfo {
    std::string_view control;   // control name, e.g. "Img_amp"
    std::string_view resource;  // Qt resource path of the coded file
    Coding coding;
    int colours;                // GIF palette size; 0 for JPEG
    Key key;
    bool progressive = false;   // JPEG coded in progressive scans
};

// The 22 pictures; both needles share one file.
inline constexpr std::array<PictureInfo, 22> kPictureSet{{
    {"Image1",   ":/pictures/Image1.gif",   Coding::Gif,  32,  Key::Black},
    {"Image2",   ":/pictures/Image2.jpg",   Coding::Jpeg, 0,   Key::None},
    {"Image3",   ":/pictures/Image3.gif",   Coding::Gif,  8,   Key::Black},
    {"Img_sh1",  ":/pictures/Img_sh1.gif",  Coding::Gif,  16,  Key::Black},
    {"Img_akum", ":/pictures/Img_akum.gif", Coding::Gif,  32,  Key::Black},
    {"Img_reo",  ":/pictures/Img_reo.jpg",  Coding::Jpeg, 0,   Key::None},
    {"Img_kn",   ":/pictures/Img_kn.gif",   Coding::Gif,  32,  Key::Black},
    {"Img_c0",   ":/pictures/Img_c0.gif",   Coding::Gif,  16,  Key::UnusedBlue},
    {"Img_c1",   ":/pictures/Img_c1.gif",   Coding::Gif,  16,  Key::UnusedBlue},
    {"Img_c2",   ":/pictures/Img_c2.gif",   Coding::Gif,  16,  Key::None},
    {"Img_c3",   ":/pictures/Img_c3.gif",   Coding::Gif,  16,  Key::None},
    {"Img_c4",   ":/pictures/Img_c4.gif",   Coding::Gif,  16,  Key::None},
    {"Img_c8",   ":/pictures/Img_c8.gif",   Coding::Gif,  16,  Key::None},
    {"Img_c9",   ":/pictures/Img_c9.gif",   Coding::Gif,  16,  Key::None},
    {"Img_vk0",  ":/pictures/Img_vk0.jpg",  Coding::Jpeg, 0,   Key::None},
    {"Img_vk1",  ":/pictures/Img_vk1.jpg",  Coding::Jpeg, 0,   Key::None},
    {"Img_lamp", ":/pictures/Img_lamp.gif", Coding::Gif,  256, Key::BlackUnused},
    {"Img_l",    ":/pictures/Img_l.jpg",    Coding::Jpeg, 0,   Key::None},
    {"Img_amp",  ":/pictures/Img_amp.jpg",  Coding::Jpeg, 0,   Key::None},
    {"Img_volt", ":/pictures/Img_volt.jpg", Coding::Jpeg, 0,   Key::None, true},
    {"Img_str",  ":/pictures/Img_str.gif",  Coding::Gif,  64,  Key::BlackUnused},
    {"Img_str1", ":/pictures/Img_str.gif",  Coding::Gif,  64,  Key::BlackUnused},
}};

inline constexpr std::string_view kIconResource = ":/pictures/icon.ico";

// The same pictures drawn at twice the size, for screens above one device
// pixel per layout pixel: the same file names, coding and key colour, in
// this subfolder of the resources (":/pictures/2x/Img_amp.jpg").
inline constexpr std::string_view kDoubleSizeFolder = "2x";

// The entry for a control name, or nullptr.
constexpr const PictureInfo *findPicture(std::string_view control)
{
    for (const auto &p : kPictureSet)
        if (p.control == control)
            return &p;
    return nullptr;
}

} // namespace bench
