#pragma once

// Reading a needle in divisions of its scale, as a pupil counts the ticks.

#include "bench/bench_state.h"

#include <QString>

namespace bench {

// Both scales have 25 divisions over the needle's full travel.
inline constexpr int kScaleDivisions = 25;
inline constexpr int kDivisionPx = kFullScale / kScaleDivisions;
static_assert(kDivisionPx * kScaleDivisions == kFullScale);

// The tick nearest to a needle at offset n px from its zero.
int divisionAt(int offset);

// "1 деление", "3 деления", "15 делений".
QString divisionsText(int divisions);

} // namespace bench
