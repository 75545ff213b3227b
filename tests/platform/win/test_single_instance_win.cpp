// One copy per session on Windows: the lock held by one copy only, given up
// with a copy that was killed, kept while a guardian of a dead holder still
// holds it, and the holder's window found and brought to the front, never a
// window of another process. Runs under Wine; the other copies are this
// program started again.

#include "platform/win/single_instance_win.h"
#include "tests/platform/win/copy_of_self.h"
#include "tests/platform/win/win_check.h"

#include "platform/win/windows_api.h"

#include <cstdio>
#include <cstring>
#include <string>

using display::win::SessionLock;

namespace {

using wincheck::Copy;
using wincheck::kEndWaitMs;

std::wstring testLock(const wchar_t *which) { return display::win::sessionLockName(std::wstring(L"-test-") + which); }

std::wstring copyArguments(const wchar_t *role, const std::wstring &lock) { return std::wstring(role) + L" " + lock; }

DWORD WINAPI readInputToEnd(void *mainThread)
{
    char c = 0;
    DWORD n = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &n, nullptr) && n > 0) {
    }
    PostThreadMessageW(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(mainThread)), WM_QUIT, 0, 0);
    return 0;
}

// Handles its window's messages, as a running lab does, until the standard
// input closes.
void waitForInputEnd()
{
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue, before anyone posts to it
    HANDLE reader = CreateThread(nullptr, 0, &readInputToEnd,
                                 reinterpret_cast<void *>(static_cast<UINT_PTR>(GetCurrentThreadId())), 0, nullptr);
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    WaitForSingleObject(reader, INFINITE);
    CloseHandle(reader);
}

// Whether `window` is shown restored within the bound.
bool restoredSoon(HWND window)
{
    for (DWORD waited = 0; waited < kEndWaitMs; waited += 20) {
        if (!IsIconic(window))
            return true;
        Sleep(20);
    }
    return false;
}

// Holds the lock and shows a window; publishes it, or, with `foreign`, a
// window of another process in its place.
int holderRole(const wchar_t *lockName, bool foreign)
{
    SessionLock lock(lockName, 0);
    if (!lock.held()) {
        std::printf("refused\n");
        std::fflush(stdout);
        waitForInputEnd();
        return 0;
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ohm-test-holder";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"ohm-test-holder", L"holder", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOWMINNOACTIVE);
    HWND published = foreign ? GetDesktopWindow() : window;
    lock.publishWindow(published);
    std::printf("held %llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    std::fflush(stdout);
    waitForInputEnd();
    DestroyWindow(window);
    return 0;
}

HWND windowOf(const std::string &line)
{
    unsigned long long value = 0;
    if (std::sscanf(line.c_str(), "held %llu", &value) != 1)
        return nullptr;
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(value));
}

void sessionNamespace()
{
    const std::wstring name = display::win::sessionLockName();
    WCHECK(name.rfind(L"Local\\", 0) == 0);
    WCHECK(display::win::sessionLockName(L"-x") != name);
}

void oneHolder()
{
    const std::wstring name = testLock(L"one");
    {
        const SessionLock first(name);
        WCHECK(first.held() && first.handle());
        const SessionLock second(name, 0);
        WCHECK(!second.held() && !second.handle());
        WCHECK(!second.holdersWindow(0)); // nothing shown yet
    }
    const SessionLock again(name, 0);
    WCHECK(again.held());
}

void otherCopyRefused()
{
    const std::wstring name = testLock(L"other");
    const SessionLock mine(name);
    WCHECK(mine.held());
    const Copy copy(copyArguments(L"hold", name));
    WCHECK2(copy.line == "refused", copy.line);
}

// A second copy finds the first's window and brings it to the front, restored.
void windowBroughtToFront()
{
    const std::wstring name = testLock(L"window");
    const Copy holder(copyArguments(L"hold", name));
    const HWND window = windowOf(holder.line);
    WCHECK2(window, holder.line);
    const SessionLock second(name, 0);
    WCHECK(!second.held());
    const std::optional<void *> found = second.holdersWindow(kEndWaitMs);
    WCHECK(found && *found == window);
    WCHECK(IsIconic(window));
    WCHECK(display::win::bringToFront(window));
    WCHECK(restoredSoon(window));
    WCHECK(!display::win::bringToFront(nullptr));
}

void foreignWindowIgnored()
{
    const std::wstring name = testLock(L"foreign");
    const Copy holder(copyArguments(L"hold-foreign", name));
    WCHECK2(windowOf(holder.line), holder.line);
    const SessionLock second(name, 0);
    WCHECK(!second.held());
    WCHECK(!second.holdersWindow(200));
}

// A killed copy leaves no lock behind.
void killedHolderGone()
{
    const std::wstring name = testLock(L"killed");
    const Copy holder(copyArguments(L"hold", name));
    WCHECK2(windowOf(holder.line), holder.line);
    holder.kill();
    const SessionLock next(name, 0);
    WCHECK(next.held());
}

struct LateClose {
    HANDLE handle;
    static DWORD WINAPI run(void *self)
    {
        Sleep(300);
        CloseHandle(static_cast<LateClose *>(self)->handle);
        return 0;
    }
};

// A holder that died while its guardian, which holds the lock too, still
// sets the display back: the next copy waits for the guardian's end.
void deadHolderWaitedFor()
{
    const std::wstring name = testLock(L"dead");
    HANDLE guardianHeld = nullptr;
    {
        const Copy holder(copyArguments(L"hold", name));
        WCHECK2(windowOf(holder.line), holder.line);
        guardianHeld = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
        WCHECK(guardianHeld);
        holder.kill();
    }
    {
        const SessionLock impatient(name, 0);
        WCHECK(!impatient.held());
    }
    LateClose late{guardianHeld};
    HANDLE thread = CreateThread(nullptr, 0, &LateClose::run, &late, 0, nullptr);
    const SessionLock patient(name, kEndWaitMs);
    WCHECK(patient.held());
    WaitForSingleObject(thread, kEndWaitMs);
    CloseHandle(thread);
}

// The lock names of these tests are plain ASCII.
std::wstring wide(const char *text) { return std::wstring(text, text + std::strlen(text)); }

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "hold") == 0)
        return holderRole(wide(argv[2]).c_str(), false);
    if (argc == 3 && std::strcmp(argv[1], "hold-foreign") == 0)
        return holderRole(wide(argv[2]).c_str(), true);
    return wincheck::runAll({{"sessionNamespace", sessionNamespace},
                             {"oneHolder", oneHolder},
                             {"otherCopyRefused", otherCopyRefused},
                             {"windowBroughtToFront", windowBroughtToFront},
                             {"foreignWindowIgnored", foreignWindowIgnored},
                             {"killedHolderGone", killedHolderGone},
                             {"deadHolderWaitedFor", deadHolderWaitedFor}},
                            argc == 2 ? argv[1] : nullptr);
}
