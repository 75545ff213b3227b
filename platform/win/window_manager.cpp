// Windows: the desktop always frames top-level windows.
#include "platform/window_manager.h"

namespace display {

bool windowManagerRuns() { return true; }

} // namespace display
