// Makes Wine start its desktop process now, for this program whose output
// goes nowhere, rather than for the first test, whose output the desktop
// would keep open to the end of the run.
#include <windows.h>

int main()
{
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (!window)
        return 1;
    DestroyWindow(window);
    return 0;
}
