#pragma once

// What covers the bench for each state, in drawing order, as the bench was
// laid out (bench pixels of the 641 x 473 bitmap), for the tests that judge
// the drawing: none of it is read from the program's own tables.

#include <QList>
#include <QPoint>

namespace testing_support {

// The lit button of positions 0..4, and the four display digits.
inline constexpr int kLitButtonX[5] = {220, 246, 272, 298, 324};
inline constexpr int kLitButtonY = 398;
inline const QPoint kDigitAt[4] = {{227, 353}, {247, 353}, {267, 353}, {287, 353}};
inline const char *const kDisplay[5][4] = {
    {"Img_c0", "Img_c1", "Img_c8", "Img_c0"}, // 0180
    {"Img_c0", "Img_c2", "Img_c3", "Img_c0"}, // 0230
    {"Img_c0", "Img_c3", "Img_c1", "Img_c3"}, // 0313
    {"Img_c0", "Img_c4", "Img_c8", "Img_c0"}, // 0480
    {"Img_c0", "Img_c9", "Img_c8", "Img_c0"}, // 0980
};

struct Piece {
    const char *control;
    QPoint at;
    bool keyed; // drawn with its key colour left out
};

// What covers the bench for a state, in drawing order.
inline QList<Piece> pieces(int switchOn, int pos)
{
    QList<Piece> out{{"Img_akum", {22, 312}, true}, {"Img_reo", {210, 337}, false}};
    if (pos >= 0 && pos <= 4) {
        out.push_back({"Img_kn", {kLitButtonX[pos], kLitButtonY}, true});
        for (int i = 0; i < 4; ++i)
            out.push_back({kDisplay[pos][i], kDigitAt[i], false});
    }
    out.push_back({switchOn ? "Img_vk1" : "Img_vk0", {30, 180}, false});
    out.push_back({"Img_lamp", {410, 180}, true});
    if (!switchOn)
        out.push_back({"Img_l", {442, 200}, false});
    out.push_back({"Img_amp", {35, 0}, false});
    out.push_back({"Img_volt", {370, 0}, false});
    return out;
}

} // namespace testing_support
