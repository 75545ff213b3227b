#pragma once

#include "app/window_scale.h"

typedef struct _XDisplay Display;

namespace app {

// Run before the application object is made, which fixes the toolkit's scale
// factor. Reads the display the toolkit is about to use, through `x11`, a
// connection to the X display Qt's xcb platform will open (null where Qt will
// not use X11): the output the mode switch acts on, its modes, the work area
// and Xft.dpi. Chooses the window's scale and, where it differs from what the
// toolkit would apply by itself, sets QT_SCALE_FACTOR to give it. With
// `switchesMode` false the screen is taken at the size it has now. Leaves
// everything alone where the display cannot be read, or the user set
// per-screen factors or physical-dpi scaling. The choice becomes
// startChoice(), and the insets found startInsets().
void chooseStartScale(Display *x11, bool switchesMode = true);

// Puts back the variables chooseStartScale set, once the application object
// has read them, so that programs the lab starts (the calculator) see the
// desktop's own scale.
void restoreScaleEnvironment();

} // namespace app
