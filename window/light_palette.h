#pragma once

#include <QPalette>

namespace app {

// The window's colours, fixed whatever the desktop's theme: the toolkit's own
// light look (grey buttons, white edits, black text) with a white window.
// Every role of every group is set, so that no theme colour shows through.
QPalette lightPalette();

// The colours of a field or button while the keyboard has brought the focus
// to it: a focus frame darker than the light palette's, at least 3:1 against
// the unfocused frame. A control focused by the mouse keeps the light palette.
QPalette keyboardFocusPalette(const QPalette &base);

} // namespace app
