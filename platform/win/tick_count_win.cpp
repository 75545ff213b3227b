#include "platform/tick_count.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace app {

std::uint32_t tickCountMs() { return static_cast<std::uint32_t>(GetTickCount()); }

} // namespace app
