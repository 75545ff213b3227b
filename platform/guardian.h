#pragma once

// The guardian of the display mode: a small program of its own
// (ohmlab-guardian), without Qt, without a window and without X libraries,
// that outlives a lab which dies before it could set the mode back (SIGKILL,
// a crash). It writes kReadyByte on the socket from the lab once it listens;
// the lab writes kDoneWord once it has restored the mode itself, and the
// guardian just exits. When the socket closes without that word, the lab is
// gone: the guardian becomes ohmlab-restore (Xlib and XRandR), handed to it
// by the lab as an open file, which opens a connection of its own to the
// display, sets the saved mode, and exits.

#include "platform/display_mode.h"

#include <charconv>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

namespace app {

inline constexpr char kDoneWord[] = "done";
inline constexpr char kReadyByte = 'R';
// The socket's number in the guardian, the shared lock's, and the restoring
// program's.
inline constexpr int kGuardianFd = 3;
inline constexpr int kGuardianSharedFd = 4;
inline constexpr int kRestorerFd = 5;

// How a guardian ended, as its exit status.
enum class GuardianOutcome : int {
    Released = 0,  // the lab restored the mode itself
    Restored = 3,  // the lab died; the saved mode was set back
    BadCall = 2,   // started without a lab's socket, or with arguments it cannot read
    Unreachable = 4, // the lab died; the mode could not be set back
};

// Where the lab looks for the guardian, in this order: beside the running
// program (as the kernel names it, where /proc shows it), where the install
// put it, where the Debian package puts it, and the build tree's. Only paths
// fixed at build time or given by the kernel: nothing from the environment
// or the command line can make the lab run another program.
std::vector<std::string> guardianCandidates();
// The first candidate that is a program owned by root or by this user and
// writable by nobody else, in a folder writable by nobody else, with
// ohmlab-restore beside it, as trusted.
std::optional<std::string> findGuardian();
// The restoring program beside a guardian.
std::string restorerBeside(const std::string &guardian);

// The lab's side.
class Guardian {
public:
    // Starts a guardian for `saved` on the named X display and waits until
    // it listens; nothing where it cannot start (the lab then runs without
    // one). `sharedFd`, when not -1, stays open in the guardian for as long
    // as it runs.
    static std::unique_ptr<Guardian> start(const std::string &displayName, const display::Mode &saved,
                                           int sharedFd = -1);

    // Closes the socket without the word: the guardian restores.
    ~Guardian();
    Guardian(const Guardian &) = delete;
    Guardian &operator=(const Guardian &) = delete;

    // The mode is back: tells the guardian and reaps it (waiting a moment at
    // most; one still running then is reparented and exits on its own).
    void release();

    // The lab's end of the socket: readable once the guardian has ended.
    int socket() const { return m_socket; }
    // True, and the guardian reaped, when it has ended on its own.
    bool reapIfGone();

    pid_t pid() const { return m_pid; }
    // How it ended, once reaped here; empty while it runs or when it
    // died by a signal.
    std::optional<GuardianOutcome> outcome() const { return m_outcome; }

private:
    Guardian(pid_t pid, int socket) : m_pid(pid), m_socket(socket) {}
    void reap(int waitMs);

    pid_t m_pid;
    int m_socket;
    std::optional<GuardianOutcome> m_outcome;
};

// The guardian's side: waits on `socket` until it closes, then calls
// `restore` unless the word came first. The decision alone, for tests.
GuardianOutcome watchOver(int socket, const std::function<void()> &restore);

// A whole number the lab handed on as an argument: all of `text`, and 0 only
// where `zeroAllowed`.
template <typename T>
bool readNumberArgument(const char *text, T &out, bool zeroAllowed)
{
    const std::string_view s(text);
    T value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || (value == 0 && !zeroAllowed))
        return false;
    out = value;
    return true;
}

// What both programs are given: `WIDTH HEIGHT MILLIHZ MODE-ID DISPLAY`.
bool readGuardianArguments(int argc, char **argv, display::Mode &mode, std::string &displayName);

// Where the guardian is the lab's own program started again (Windows, whose
// lab is one file): its exit status when this start of the program is the
// guardian's, and nothing when it is the lab's. Always nothing where the
// guardian is a program of its own.
std::optional<int> guardianRole(int argc, char **argv);

// The guardian program, with the lab's socket as descriptor kGuardianFd and
// the restoring program open as kRestorerFd.
int guardianMain(int argc, char **argv);

} // namespace app
