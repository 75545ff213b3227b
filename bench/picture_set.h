#pragma once

#include <array>
#include <string_view>

namespace bench {

enum class Coding { Gif, Jpeg };

// One picture of the set, known by the control that holds it.
struct PictureInfo {
    std::string_view control;   // control name, e.g. "Img_amp"
    std::string_view resource;  // Qt resource path of the coded file
    Coding coding;
    int width;
    int height;
    bool transparent;           // the control's Transparent flag
    int colours;                // GIF palette size; 0 for JPEG
    bool keyed;                 // the GIF names a transparent index (a key colour)
};

// The 22 pictures; both needles share one file.
inline constexpr std::array<PictureInfo, 22> kPictureSet{{
    {"Image1",   ":/pictures/Image1.gif",   Coding::Gif,  491, 125, true,  32,  true},
    {"Image2",   ":/pictures/Image2.jpg",   Coding::Jpeg, 211, 212, false, 0,   false},
    {"Image3",   ":/pictures/Image3.gif",   Coding::Gif,  716, 478, true,  8,   true},
    {"Img_sh1",  ":/pictures/Img_sh1.gif",  Coding::Gif,  293, 174, true,  16,  true},
    {"Img_akum", ":/pictures/Img_akum.gif", Coding::Gif,  166, 146, true,  32,  true},
    {"Img_reo",  ":/pictures/Img_reo.jpg",  Coding::Jpeg, 142, 120, true,  0,   false},
    {"Img_kn",   ":/pictures/Img_kn.gif",   Coding::Gif,  16,  16,  true,  32,  true},
    {"Img_c0",   ":/pictures/Img_c0.gif",   Coding::Gif,  19,  33,  false, 16,  true},
    {"Img_c1",   ":/pictures/Img_c1.gif",   Coding::Gif,  19,  33,  false, 16,  true},
    {"Img_c2",   ":/pictures/Img_c2.gif",   Coding::Gif,  19,  33,  false, 16,  false},
    {"Img_c3",   ":/pictures/Img_c3.gif",   Coding::Gif,  19,  33,  false, 16,  false},
    {"Img_c4",   ":/pictures/Img_c4.gif",   Coding::Gif,  19,  33,  false, 16,  false},
    {"Img_c8",   ":/pictures/Img_c8.gif",   Coding::Gif,  19,  33,  false, 16,  false},
    {"Img_c9",   ":/pictures/Img_c9.gif",   Coding::Gif,  19,  33,  false, 16,  false},
    {"Img_vk0",  ":/pictures/Img_vk0.jpg",  Coding::Jpeg, 103, 103, true,  0,   false},
    {"Img_vk1",  ":/pictures/Img_vk1.jpg",  Coding::Jpeg, 103, 103, true,  0,   false},
    {"Img_lamp", ":/pictures/Img_lamp.gif", Coding::Gif,  123, 138, true,  256, true},
    {"Img_l",    ":/pictures/Img_l.jpg",    Coding::Jpeg, 59,  71,  true,  0,   false},
    {"Img_amp",  ":/pictures/Img_amp.jpg",  Coding::Jpeg, 197, 159, true,  0,   false},
    {"Img_volt", ":/pictures/Img_volt.jpg", Coding::Jpeg, 197, 159, true,  0,   false},
    {"Img_str",  ":/pictures/Img_str.gif",  Coding::Gif,  10,  42,  true,  64,  true},
    {"Img_str1", ":/pictures/Img_str.gif",  Coding::Gif,  10,  42,  true,  64,  true},
}};

inline constexpr std::string_view kIconResource = ":/pictures/icon.ico";

// The entry for a control name, or nullptr.
constexpr const PictureInfo *findPicture(std::string_view control)
{
    for (const auto &p : kPictureSet)
        if (p.control == control)
            return &p;
    return nullptr;
}

} // namespace bench
