#pragma once

// One copy of the lab per user session on Windows, free of Qt: a named
// section in the session's namespace ("Local\"), which the system keeps for
// as long as a handle to it is open, so a copy that was killed never keeps
// the next one out (except while its guardian, which holds it too, is still
// setting the display back). The section holds the holder's process and,
// once it shows, its window, so that a second copy can bring that window to
// the front instead of starting.

#include <optional>
#include <string>

namespace display::win {

// The lock's name in this session; `suffix` tells tests' locks apart.
std::wstring sessionLockName(const std::wstring &suffix = {});

class SessionLock {
public:
    // Takes the lock named `name`. Where another copy holds it, `held()` is
    // false; a holder that has died (its guardian still restoring) is waited
    // for up to `deadHolderWaitMs`. Where no lock can be made at all, the lab
    // runs without one: `held()` is true and `handle()` null.
    explicit SessionLock(const std::wstring &name, unsigned long deadHolderWaitMs = 3000);
    ~SessionLock();
    SessionLock(const SessionLock &) = delete;
    SessionLock &operator=(const SessionLock &) = delete;

    bool held() const { return m_held; }
    // The open section, for the guardian to share; null where none is held.
    void *handle() const { return m_held ? m_section : nullptr; }

    // Written by the holder once its window shows.
    void publishWindow(void *window);
    // The holder's window as published, once it is a window of the holder's
    // process; waits for it up to `waitMs`.
    std::optional<void *> holdersWindow(unsigned long waitMs) const;

private:
    struct Record;
    Record *record() const;
    bool holderAlive() const;

    void *m_section = nullptr;
    void *m_view = nullptr;
    bool m_held = false;
};

// Brings `window` to the front, restored where it was minimised. False where
// it is no window.
bool bringToFront(void *window);

} // namespace display::win
