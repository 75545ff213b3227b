/*
 * Keeps one callback in a global for a single console handler, which leaves other events to the
 * next handler by returning FALSE.
 */
#include "platform/win/console_end_win.h"

#include "platform/win/windows_api.h"

#include <utility>

namespace display::win {

namespace {

std::function<void()> g_close;

BOOL WINAPI handle(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && !consoleEventEndsProcess(event))
        return FALSE;
    if (g_close)
        g_close();
    if (consoleEventEndsProcess(event))
        Sleep(INFINITE);
    return TRUE;
}

} // namespace

bool consoleEventEndsProcess(unsigned long event)
{
    return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

void onConsoleEnd(std::function<void()> close)
{
    // Read before the assignment fills g_close, so replacing a callback does not register the
    // handler again.
    const bool first = !g_close;
    g_close = std::move(close);
    if (first)
        SetConsoleCtrlHandler(&handle, TRUE);
}

} // namespace display::win
