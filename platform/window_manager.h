#pragma once

// Whether a window manager frames the lab's windows, asked once the toolkit
// runs, on its own connection. On X11 one runs while the root window's
// _NET_SUPPORTING_WM_CHECK names a live window that names itself: a
// property left behind by a window manager that died, or written by any
// other client, does not count (app::windowManagerLive, the rule the work
// area is read by too).

namespace display {

bool windowManagerRuns();

} // namespace display
