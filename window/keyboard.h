#pragma once

// The lesson by keyboard alone. The switch and the five rheostat positions
// are Tab stops (the positions one stop, moved through with the arrow keys);
// Space, Return and keypad Enter click a focused bench target or push button
// as the mouse does. The procedure sheet is a stop after the navigation row.
// A focused bench target or the sheet has a ring drawn round it, a focused
// field or button a stronger focus frame, from the first frame on and when
// the focus comes back to the window; a mouse press takes the marks away
// until a key is pressed, and a click on the bench takes no focus, so a
// mouse user never sees one.

class QWidget;

namespace keys {

// Call once the tab order is set, before the bench is first drawn.
void install(QWidget *form);

// Call after every bench redraw with the position it shows: Tab enters the
// positions at that one, unless one of them has the focus.
void benchDrawn(QWidget *form, int shownPosition);

} // namespace keys
