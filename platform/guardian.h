#pragma once

// The guardian of the display mode: a small process of this same executable,
// without Qt and without a window, that outlives a lab which dies before it
// could set the screen size back (SIGKILL, a crash). It waits on a socket
// from the lab; the lab writes kDoneWord once it has restored the size
// itself, and the guardian just exits. When the socket closes without that
// word, the lab is gone: the guardian opens a connection of its own to the
// display, sets the saved size, and exits.

#include "platform/display_mode.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace app {

inline constexpr char kDoneWord[] = "done";

// How a guardian ended, as its exit status.
enum class GuardianOutcome : int {
    Released = 0,  // the lab restored the size itself
    Restored = 3,  // the lab died; the saved size was set back
    BadCall = 2,   // started without a lab's socket
};

// The lab's side.
class Guardian {
public:
    // Starts a guardian for `saved` on the named X display; nothing where
    // it cannot start (the lab then runs without one). `sharedFd`, when not
    // -1, stays open in the guardian for as long as it runs.
    static std::unique_ptr<Guardian> start(const std::string &displayName, display::ScreenSize saved,
                                           int sharedFd = -1);

    // Closes the socket without the word: the guardian restores.
    ~Guardian();
    Guardian(const Guardian &) = delete;
    Guardian &operator=(const Guardian &) = delete;

    // The size is back: tells the guardian and reaps it (waiting a moment at
    // most; one still running then is reparented and exits on its own).
    void release();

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

// True when this process was started as a guardian; main() then hands over
// to guardianMain() before anything else runs.
bool isGuardianCall(int argc, char **argv);
int guardianMain(int argc, char **argv);

} // namespace app
