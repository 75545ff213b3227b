#pragma once

namespace checks {

// x · 10 + digit rounded once to the extended format (nearest, ties to even),
// for an integral x >= 0 and a digit 0…9: what a fused multiply-add gives
// where it rounds once. Worked out with integers, because not every C
// library's fmal does (MinGW-w64's rounds the product first).
long double timesTenPlus(long double x, int digit);

} // namespace checks
