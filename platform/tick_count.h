#pragma once

// The system's millisecond tick count, as the pause between needle steps
// reads it: an unsigned 32-bit value that wraps around after 2^32 ms, only
// ever compared as the difference of two readings. GetTickCount on Windows
// (win/tick_count_win.cpp, free of Qt); a monotonic clock elsewhere.

#include <cstdint>

namespace app {

std::uint32_t tickCountMs();

} // namespace app
