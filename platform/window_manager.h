#pragma once

// Whether a window manager frames the lab's windows, asked once the toolkit
// runs, on its own connection. On X11 one runs while the root window's
// _NET_SUPPORTING_WM_CHECK names a live window that names itself: a
// property left behind by a window manager that died, or written by any
// other client, does not count.

#include <cstdint>
#include <optional>

namespace display {

bool windowManagerRuns();

// The rule above, from what the two properties hold (none: unset, not a
// single window, or the window gone).
bool supportingCheckHolds(std::optional<std::uint32_t> onRoot, std::optional<std::uint32_t> onNamed);

} // namespace display
