/*
 * Milliseconds since Windows started, in 32 bits: wraps to zero after about 49.7 days.
 */
#include "platform/tick_count.h"

#include "platform/win/windows_api.h"

namespace app {

std::uint32_t tickCountMs() { return static_cast<std::uint32_t>(GetTickCount()); }

} // namespace app
