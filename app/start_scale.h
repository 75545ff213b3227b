#pragma once

#include "app/window_scale.h"

#include <optional>

namespace app {

// Run before the application object is made, which fixes the toolkit's scale
// factor. Reads the display the toolkit is about to use (on X11: the primary
// output, its modes, the work area and Xft.dpi), chooses the window's scale
// and, where it differs from what the toolkit would apply by itself, sets
// QT_SCALE_FACTOR to give it. Leaves everything alone where the display
// cannot be read, or the user set per-screen factors or physical-dpi
// scaling. Returns the choice, if one was made; it becomes startScale(), and
// the insets found startInsets().
std::optional<WindowScale> chooseStartScale(int argc, char **argv);

// Puts back the variables chooseStartScale set, once the application object
// has read them, so that programs the lab starts (the calculator) see the
// desktop's own scale.
void restoreScaleEnvironment();

} // namespace app
