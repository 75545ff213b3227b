#pragma once

// The console's end on Windows, free of Qt: Ctrl+C, Ctrl+Break, the console
// window closed, log-off and shutdown. A lab started from a console gets
// these instead of its window's messages.

#include <functional>

namespace display::win {

// That the system ends the process once the handler of this console event
// returns (the console closed, log-off, shutdown), rather than leaving it to
// the program.
bool consoleEventEndsProcess(unsigned long event);

// From now on each of those events calls `close`, on the system's handler
// thread. For an event after which the system ends the process, the handler
// then waits instead of returning, so that the close runs its course and the
// program's own end ends the process (the system's own limit still holds).
void onConsoleEnd(std::function<void()> close);

} // namespace display::win
