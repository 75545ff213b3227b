/*
 * Checks that switch and needles agree: closed at position 1, both needles must stand at 120.
 */
#include "bench/bench_state.h"

namespace bench {

bool isRestState(const BenchState &s)
{
    if (s.reo_pos < 0 || s.reo_pos > 4)
        return false;
    if (s.switch_on == 0)
        return s.needle_a == 0 && s.needle_v == 0;
    const int t = targetFor(s.reo_pos);
    return s.switch_on == 1 && s.needle_a == t && s.needle_v == t;
}

} // namespace bench
