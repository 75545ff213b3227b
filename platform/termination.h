#pragma once

class QWidget;

namespace app {

// SIGTERM, SIGINT, SIGHUP and SIGQUIT close `window` through its normal close
// path, so the display mode is restored as after "Закрыть". A signal that was
// ignored when the program started (nohup) stays ignored. The signal only
// writes to a pipe; the close happens on the event loop (also inside a
// needle's pause).
void closeOnTerminationSignals(QWidget *window);

// Another client destroying the window (xdotool windowclose, a task killer)
// closes it through the same path, instead of leaving the program running
// with no window. X11 only; elsewhere nothing happens.
void closeWhenDestroyedFromOutside(QWidget *window);

} // namespace app
