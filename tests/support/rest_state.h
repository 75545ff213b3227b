#pragma once

#include "bench/bench_state.h"

namespace testing_support {

// The bench's two rest states: open with both needles at zero, or closed with
// both at the position's offset.
inline bool isRestState(const bench::BenchState &s)
{
    if (s.reo_pos < 0 || s.reo_pos > 4)
        return false;
    if (s.switch_on == 0)
        return s.needle_a == 0 && s.needle_v == 0;
    const int t = bench::targetFor(s.reo_pos);
    return s.switch_on == 1 && s.needle_a == t && s.needle_v == t;
}

} // namespace testing_support
