/*
 * Reads the monotonic clock as a 32-bit millisecond count.
 */
#include "platform/tick_count.h"

#include <chrono>

namespace app {

std::uint32_t tickCountMs()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps it modulo 2^32, wrapping about every 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace app
