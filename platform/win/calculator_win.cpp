// Windows: the system calculator through the shell's default verb.
#include <windows.h>
#include <shellapi.h>

namespace app {

void launchCalculator()
{
    // No verb, no arguments, no folder; shown normally and not waited for.
    ::ShellExecuteA(nullptr, nullptr, "calc.exe", nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace app
