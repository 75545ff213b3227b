#pragma once

// That this is the only copy of the lab on its display for this user. A
// second copy must never reach the mode change: it would save 1024 x 768 as
// the size to come back to.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The platform Qt will end on: the list from the -platform argument (the
// last, where it is given twice, as Qt reads it),
// QT_QPA_PLATFORM, or Qt's default for the session (Wayland, then X11, in a
// Wayland session, except under GNOME, where Qt keeps to X11), followed as Qt
// follows it: an entry for Wayland is passed over where `waylandUsable` says
// no compositor or no plugin would take it, as Qt passes over a platform that
// fails. Lower case, options cut; "xcb" where the list runs out.
// `desktops` is XDG_CURRENT_DESKTOP and XDG_SESSION_DESKTOP together.
std::string platformQtWillUse(int argc, char **argv, const char *qpaPlatform, const char *sessionType,
                              const std::string &desktops, const std::function<bool()> &waylandUsable);

// True when a Wayland compositor answers where Qt's Wayland platform would
// look for it (WAYLAND_SOCKET, or WAYLAND_DISPLAY in XDG_RUNTIME_DIR) and
// Qt has a Wayland platform plugin to reach it with.
bool waylandUsable();

// The X display Qt's xcb platform will open: the -display argument (the
// last, where it is given twice, as Qt reads it), else DISPLAY, which an
// empty argument also means. Empty when neither names one.
std::string x11DisplayName(int argc, char **argv, const char *displayVariable);

// The part of a display name that tells one server from another, the same
// for every way of naming it: "host_number" without the screen, the number
// without leading zeros, the local socket ("unix:") written as no host, and
// only characters that may stand in a file name.
std::string displayKey(std::string_view displayName);

// Where the lock may live, in the order tried: /tmp, which every copy of a
// user agrees on; where that name is taken by someone else, the runtime
// folder, then a private folder the lab makes in /tmp (mode 0700).
std::vector<std::string> lockDirectories();

// The lock one copy holds for as long as it runs; the system drops it when
// the process ends in any way, so a killed copy leaves no lock behind.
class SingleInstance {
public:
    // The lock for this user and display, in the first of `directories`
    // where a lock file of this user's own can be had; a file there that is
    // not one (another user's, a link, not a plain file) is never written,
    // and the next folder serves. `held()` is false when another copy has it.
    // A holder that has died (its guardian still restoring) is waited for a
    // moment. Where no lock file can be made at all, it is held without one,
    // and says so.
    SingleInstance(const std::vector<std::string> &directories, const std::string &displayName,
                   std::chrono::milliseconds deadHolderWait = std::chrono::seconds(3));
    SingleInstance(const std::string &directory, const std::string &displayName)
        : SingleInstance(std::vector<std::string>{directory}, displayName)
    {
    }
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    bool held() const { return m_held; }
    const std::string &path() const { return m_path; }
    // The open lock; a guardian shares it, so that a copy that dies leaves
    // it held until its guardian has set the size back.
    int lockFd() const { return m_held ? m_fd : -1; }

    // Written by the copy that holds the lock once its window shows.
    void publishWindow(unsigned long window);
    // The holder's window as published; waits for it up to `waitMs`.
    std::optional<unsigned long> holdersWindow(int waitMs) const;

private:
    // What the holder wrote: its process and, once it shows, its window
    // (zero where nothing is written yet).
    struct Record {
        long pid = 0;
        unsigned long window = 0;
    };
    Record readRecord() const;
    bool holderAlive() const;
    void writeRecord(unsigned long window);
    void take();

    std::chrono::milliseconds m_deadHolderWait{0};
    std::string m_path;
    int m_fd = -1;
    bool m_held = false;
};

} // namespace app
