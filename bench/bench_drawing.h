#pragma once

// Where paint_st puts each piece of the bench, as data (bench coordinates:
// pixels of the 641 x 473 bench bitmap).

#include <QPoint>
#include <QRect>
#include <QRgb>

#include <array>
#include <span>
#include <string_view>

namespace bench {

inline constexpr QSize kBenchSize{641, 473};
// Where the bench bitmap lies in its group box (GroupBox3): a bench point plus
// this is the same point in the group box.
inline constexpr QPoint kBenchOrigin{8, 16};

inline constexpr QPoint kBatteryAt{22, 312};
inline constexpr QPoint kRheostatAt{210, 337};
inline constexpr QPoint kSwitchAt{30, 180};
inline constexpr QPoint kLampAt{410, 180};
inline constexpr QPoint kUnlitAt{442, 200};
inline constexpr QPoint kAmmeterAt{35, 0};
inline constexpr QPoint kVoltmeterAt{370, 0};

// The rheostat box's five 16 x 16 position buttons in its picture: the first
// at (10, 61), the others every 26 px to the right. The lit button is drawn
// over the chosen one, and each position's click target lies over it.
inline constexpr QPoint kFirstButtonInBox{10, 61};
inline constexpr int kButtonPitch = 26;
inline constexpr int kButtonSize = 16;
constexpr QPoint litButtonAt(int reoPos) { return kRheostatAt + kFirstButtonInBox + QPoint(kButtonPitch * reoPos, 0); }

inline constexpr std::array<QPoint, 4> kDigitPlaces{{{227, 353}, {247, 353}, {267, 353}, {287, 353}}};

// The display's four digits for positions 0..4 (reads 0180, 0230, 0313, 0480, 0980).
inline constexpr std::array<std::array<int, 4>, 5> kDisplayTable{{
    {0, 1, 8, 0},
    {0, 2, 3, 0},
    {0, 3, 1, 3},
    {0, 4, 8, 0},
    {0, 9, 8, 0},
}};

inline constexpr QRgb kWireColour = 0xFFC0C0C0; // silver
inline constexpr int kWireWidth = 3;

struct Wire {
    std::array<QPoint, 6> points;
    int count;
    std::span<const QPoint> path() const { return {points.data(), size_t(count)}; }
};

// The circuit's wires in drawing order; the junction dots go after wire 6 and
// after wire 7 (kDotAfterWire).
inline constexpr std::array<Wire, 7> kWires{{
    {{{{35, 355}, {10, 355}, {10, 295}, {80, 295}, {80, 277}}}, 5},               // battery - switch
    {{{{80, 184}, {80, 133}}}, 2},                                                // switch - ammeter
    {{{{175, 355}, {197, 355}, {197, 439}, {234, 439}}}, 4},                      // battery - rheostat
    {{{{327, 439}, {620, 439}, {620, 236}, {560, 236}, {560, 316}, {481, 316}}}, 6}, // rheostat - lamp
    {{{{462, 316}, {370, 316}, {370, 236}, {186, 236}, {186, 133}}}, 5},          // lamp - ammeter
    {{{{415, 133}, {415, 180}, {370, 180}, {370, 236}}}, 4},                      // voltmeter - wire 5
    {{{{521, 133}, {521, 180}, {560, 180}, {560, 316}}}, 4},                      // voltmeter - wire 4
}};

// Junction dots: 6 x 6 boxes (left, top inclusive) where the voltmeter's wires meet.
inline constexpr std::array<QRect, 2> kDots{{QRect(367, 234, 6, 6), QRect(558, 234, 6, 6)}};
inline constexpr std::array<int, 2> kDotAfterWire{6, 7}; // 1-based wire numbers

} // namespace bench
