#pragma once

// That this is the only copy of the lab on its display for this user. A
// second copy must never reach the mode change: it would save 1024 x 768 as
// the size to come back to.

#include <optional>
#include <string>
#include <string_view>

namespace app {

// The platform Qt will try first, from the -platform argument,
// QT_QPA_PLATFORM, or Qt's default for the session (Wayland in a Wayland
// session, except under GNOME, where Qt keeps to X11); lower case, options
// cut. `desktops` is XDG_CURRENT_DESKTOP and XDG_SESSION_DESKTOP together.
std::string firstPlatform(int argc, char **argv, const char *qpaPlatform, const char *sessionType,
                          const std::string &desktops);

// The X display Qt's xcb platform will open: the -display argument, else
// DISPLAY. Empty when neither names one.
std::string x11DisplayName(int argc, char **argv, const char *displayVariable);

// The part of a display name that tells one display from another:
// "host:number" without the screen, a local host written as none, and only
// characters that may stand in a file name.
std::string displayKey(std::string_view displayName);

// Where the locks are kept: the user's runtime folder, else /tmp.
std::string lockDirectory();

// The lock one copy holds for as long as it runs; the system drops it when
// the process ends in any way, so a killed copy leaves no lock behind.
class SingleInstance {
public:
    // The lock for this user and display; `held()` is false when another
    // copy has it. A holder that has died (its guardian still restoring) is
    // waited for a moment. Where no lock file can be made, or no display is
    // named (the lab draws on no X display), the lab runs unguarded.
    SingleInstance(const std::string &directory, const std::string &displayName);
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

    std::string m_path;
    int m_fd = -1;
    bool m_held = false;
};

} // namespace app
