#include "checks/times_ten.h"

#include <cmath>
#include <cstdint>

namespace checks {

long double timesTenPlus(long double x, int digit)
{
    if (x == 0 || !std::isfinite(x))
        return x * 10 + digit;

    // x = significand · 2^shift, the significand's 64 bits taken whole.
    int exponent = 0;
    const long double fraction = std::frexp(x, &exponent);
    std::uint64_t significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    int shift = exponent - 64;
    if (shift < 0) { // x is integral: the bits shifted out are zeros
        significand >>= -shift;
        shift = 0;
    }

    // The exact value is n · 2^shift + digit. Up to a shift of 56 it is an
    // integer of at most 124 bits; beyond, digit < 2^shift lies wholly below
    // n's last bit and only tells whether anything is left below it.
    using Wide = unsigned __int128;
    Wide n = Wide(significand) * 10;
    bool below = false;
    if (shift <= 56) {
        n = (n << shift) + Wide(digit);
        shift = 0;
    } else {
        below = digit != 0;
    }

    const auto high = static_cast<std::uint64_t>(n >> 64);
    const auto low = static_cast<std::uint64_t>(n);
    const int bits = high ? 128 - __builtin_clzll(high) : 64 - __builtin_clzll(low); // n > 0
    if (bits <= 64) // exact: nothing below it either, as shift is 0
        return std::ldexp(static_cast<long double>(static_cast<std::uint64_t>(n)), shift);

    const int dropped = bits - 64;
    std::uint64_t kept = static_cast<std::uint64_t>(n >> dropped);
    const Wide rest = n & ((Wide(1) << dropped) - 1);
    const Wide half = Wide(1) << (dropped - 1);
    int scale = shift + dropped;
    if (rest > half || (rest == half && (below || (kept & 1)))) {
        if (++kept == 0) { // carried out of the 64 bits: 2^64
            kept = std::uint64_t(1) << 63;
            ++scale;
        }
    }
    return std::ldexp(static_cast<long double>(kept), scale); // an infinity beyond the range
}

} // namespace checks
