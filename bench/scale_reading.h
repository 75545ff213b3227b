#pragma once

// The instruments' scales as their pictures print them, and reading a needle
// in divisions of its scale, as a pupil counts the ticks.

#include "bench/bench_state.h"

#include <QString>

#include <array>

namespace bench {

// The numbers printed over the long ticks, from the zero up.
inline constexpr int kPrintedNumbers = 6;
// Short ticks split the space between two printed numbers into this many divisions.
inline constexpr int kDivisionsBetweenNumbers = 5;
inline constexpr int kScaleDivisions = (kPrintedNumbers - 1) * kDivisionsBetweenNumbers;
inline constexpr int kDivisionPx = kFullScale / kScaleDivisions;
static_assert(kDivisionPx * kScaleDivisions == kFullScale);

struct InstrumentScale {
    const char *instrument; // as a reader says it: "Амперметр"
    const char *ofInstrument; // "амперметра"
    std::array<const char *, kPrintedNumbers> numbers;
    const char *unitLetter; // printed under the scale (Latin)
    const char *inUnits;    // the unit as a reader says it: "в амперах"
};

inline constexpr std::array<InstrumentScale, 2> kScales{{
    {"Амперметр", "амперметра", {"0", "0,1", "0,2", "0,3", "0,4", "0,5"}, "A", "в амперах"},
    {"Вольтметр", "вольтметра", {"0", "2", "4", "6", "8", "10"}, "V", "в вольтах"},
}};
inline constexpr int kAmmeter = 0;
inline constexpr int kVoltmeter = 1;

// The tick nearest to a needle at offset n px from its zero.
int divisionAt(int offset);

// "1 деление", "3 деления", "15 делений".
QString divisionsText(int divisions);

// What the picture of an instrument's scale shows, in words: its printed
// numbers with their unit and the divisions between two of them.
QString scaleText(const InstrumentScale &scale);

} // namespace bench
