/*
 * Lets one copy per session hold a named section, and lets a later copy find the holder's window.
 * The copy that creates the section is the holder: it writes its process id there, then its window
 * through publishWindow, and a copy that finds the section existing reads both. The constructor
 * settles m_held, on which the publishing and reading methods branch. The shared fields are
 * accessed with interlocked calls, since separate processes use the same memory.
 */
#include "platform/win/single_instance_win.h"

#include "platform/win/windows_api.h"

namespace display::win {

// Written by the holder only; read by later copies.
struct SessionLock::Record {
    volatile LONG pid;        // 0 until the holder has written it
    volatile LONG64 window;   // 0 until its window shows
};

namespace {

constexpr DWORD kRetryMs = 20;

} // namespace

std::wstring sessionLockName(const std::wstring &suffix) { return L"Local\\ohmlab-one-copy" + suffix; }

SessionLock::SessionLock(const std::wstring &name, unsigned long deadHolderWaitMs)
{
    const ULONGLONG deadline = GetTickCount64() + deadHolderWaitMs;
    for (;;) {
        HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Record),
                                            name.c_str());
        // Read before another call can replace it: opening an existing section succeeds too, and
        // only this code tells that from creating one.
        const DWORD error = GetLastError();
        if (!section) {
            // Not ours to open (another user's of this session, say): no lock.
            m_held = true;
            return;
        }
        void *view = MapViewOfFile(section, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(Record));
        if (!view) {
            CloseHandle(section);
            m_held = true;
            return;
        }
        m_section = section;
        m_view = view;
        if (error != ERROR_ALREADY_EXISTS) {
            // A new section starts as zeros, so until this write other copies read pid 0 and count
            // the holder as alive.
            InterlockedExchange(&record()->pid, static_cast<LONG>(GetCurrentProcessId()));
            m_held = true;
            return;
        }
        // Another copy's; one that has died leaves it only while its guardian
        // sets the display back.
        if (holderAlive() || GetTickCount64() >= deadline)
            return;
        // This copy's own view and handle would keep the section existing, so both go before the
        // next try. With the default 3000 ms and steps of 20 ms, that is about 150 tries at most.
        UnmapViewOfFile(m_view);
        CloseHandle(m_section);
        m_view = nullptr;
        m_section = nullptr;
        Sleep(kRetryMs);
    }
}

SessionLock::~SessionLock()
{
    if (m_view)
        UnmapViewOfFile(m_view);
    if (m_section)
        CloseHandle(m_section);
}

SessionLock::Record *SessionLock::record() const { return static_cast<Record *>(m_view); }

bool SessionLock::holderAlive() const
{
    // Exchanging 0 for 0 changes nothing, which makes this an atomic read.
    const DWORD pid = static_cast<DWORD>(InterlockedCompareExchange(&record()->pid, 0, 0));
    if (pid == 0)
        return true; // still starting
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    // Denied access still shows that the process exists; other errors count as a dead holder.
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

void SessionLock::publishWindow(void *window)
{
    if (m_held && m_view)
        InterlockedExchange64(&record()->window, static_cast<LONG64>(reinterpret_cast<INT_PTR>(window)));
}

std::optional<void *> SessionLock::holdersWindow(unsigned long waitMs) const
{
    if (m_held || !m_view)
        return std::nullopt;
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    for (;;) {
        const auto window = reinterpret_cast<HWND>(
            static_cast<INT_PTR>(InterlockedCompareExchange64(&record()->window, 0, 0)));
        const DWORD pid = static_cast<DWORD>(InterlockedCompareExchange(&record()->pid, 0, 0));
        DWORD owner = 0;
        // Window handles are reused, so the window must also belong to the recorded process.
        if (window && IsWindow(window) && GetWindowThreadProcessId(window, &owner) && owner == pid)
            return window;
        if (GetTickCount64() >= deadline)
            return std::nullopt;
        Sleep(kRetryMs);
    }
}

bool bringToFront(void *handle)
{
    const auto window = static_cast<HWND>(handle);
    if (!window || !IsWindow(window))
        return false;
    // Asynchronously: a first copy that hangs must not hang this one.
    ShowWindowAsync(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(window);
    BringWindowToTop(window);
    return true;
}

} // namespace display::win
