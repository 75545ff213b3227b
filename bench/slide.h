#pragma once

#include "bench/bench_state.h"

namespace bench {

// Slides one needle: place it at zero + n, pause, step n by 10 px toward the
// target, until it reaches or passes the target; then set n to the target and
// place it there. The target is read afresh after every step, since a handler
// that runs inside a pause may change it. `pause` returns false when a newer
// bench click has taken over; the slide then stops where it stands.
// Returns false in that case.
template <class Place, class Pause>
bool slideNeedle(int &n, const int &target, int zero, Place &&place, Pause &&pause)
{
    if (target > n) {
        do {
            place(needleLeft(zero, n));
            if (!pause())
                return false;
            n += kNeedleStep;
        } while (n < target);
    } else {
        do {
            place(needleLeft(zero, n));
            if (!pause())
                return false;
            n -= kNeedleStep;
        } while (n > target);
    }
    n = target;
    place(needleLeft(zero, target));
    return true;
}

} // namespace bench
