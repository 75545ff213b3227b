#pragma once

#include <QPoint>

#include <array>

namespace bench {

// The needle controls' left edges at a zero reading and their top edge, in
// the coordinates of the bench's group box (GroupBox3).
inline constexpr int kZeroA = 63;
inline constexpr int kZeroV = 398;
inline constexpr int kNeedleTop = 72;

// The bench's eight integers, shared by every bench handler (also by one that
// runs nested inside a slide's pause).
struct BenchState {
    int switch_on = 0; // 1 closed, 0 open
    int reo_pos = 0;   // 0..4; 5 while the switch is being opened
    int needle_a = 0;  // ammeter needle offset from its zero, px
    int needle_v = 0;
    int target_a = 0;
    int target_v = 0;
    int zero_a = kZeroA; // needle controls' left edges at a zero reading
    int zero_v = kZeroV;
};

inline constexpr int kSwitchedOffPos = 5;
inline constexpr int kFullScale = 150;
inline constexpr int kNeedleStep = 10;

// Both needles' offset for a rheostat position 0..5.
inline constexpr std::array<int, 6> kTargetTable{150, 120, 90, 60, 30, 0};

constexpr int targetFor(int reoPos)
{
    return (reoPos >= 0 && reoPos < int(kTargetTable.size())) ? kTargetTable[reoPos] : 0;
}

// Left edge of a needle control at offset n, in bench group-box coordinates.
constexpr int needleLeft(int zero, int n) { return zero + n; }

} // namespace bench
