#pragma once

#include <QPalette>

namespace app {

// The window's colours, fixed whatever the desktop's theme: the toolkit's own
// light look (grey buttons, white edits, black text) with a white window.
// Every role of every group is set, so that no theme colour shows through.
QPalette lightPalette();

} // namespace app
