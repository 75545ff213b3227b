#pragma once

// The lesson by keyboard alone. The switch and the five rheostat positions
// are Tab stops (the positions one stop, moved through with the arrow keys);
// Space, Return and keypad Enter click a focused bench target or push button
// as the mouse does. A focused bench target has a ring drawn round it; a
// mouse click takes no focus, so a mouse user never sees one. A field or
// button that Tab brings the focus to shows a stronger focus frame.

class QWidget;

namespace keys {

// Call once the tab order is set, before the bench is first drawn.
void install(QWidget *form);

// Call after every bench redraw with the position it shows: Tab enters the
// positions at that one, unless one of them has the focus.
void benchDrawn(QWidget *form, int shownPosition);

} // namespace keys
