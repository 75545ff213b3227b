#pragma once

class QWidget;

namespace display {
class GuardedDisplayMode;
}

namespace app {

// SIGTERM, SIGINT, SIGHUP and SIGQUIT close `window` through its normal close
// path, so the display mode is restored as after "Закрыть". A signal that was
// ignored when the program started (nohup) stays ignored. The signal only
// writes to a pipe; the close happens on the event loop (also inside a
// needle's pause). On Windows the console's Ctrl+C, Ctrl+Break and close do
// the same for a lab started from one.
void closeOnTerminationSignals(QWidget *window);

// Another client destroying the window (xdotool windowclose, a task killer)
// closes it through the same path, instead of leaving the program running
// with no window. X11 only; elsewhere nothing happens.
void closeWhenDestroyedFromOutside(QWidget *window);

// At log-off and shutdown, where the system ends the program as soon as it has
// told it (Windows), `display`'s saved mode is set back right then. Nothing
// happens elsewhere: there the session's end comes as a signal or a broken
// connection, which the close paths above and the guardian already meet.
void restoreWhenSessionEnds(display::GuardedDisplayMode &display);

} // namespace app
