// The guardian's own side: built into ohmlab-guardian, which has neither Qt
// nor X libraries; they are loaded only by ohmlab-restore, when it must.

#include "platform/guardian.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

extern char **environ;

namespace app {

GuardianOutcome watchOver(int socket, const std::function<void()> &restore)
{
    // Anything but exactly the word before the socket closes means the lab
    // ended without restoring (a lab killed while writing it included).
    char heard[sizeof kDoneWord] = {};
    std::size_t got = 0;
    bool overflow = false;
    for (;;) {
        char buf[64];
        const ssize_t n = ::read(socket, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            if (got < sizeof heard - 1)
                heard[got++] = buf[i];
            else
                overflow = true;
        }
    }
    if (!overflow && got == sizeof kDoneWord - 1 && std::memcmp(heard, kDoneWord, got) == 0)
        return GuardianOutcome::Released;
    restore();
    return GuardianOutcome::Restored;
}

bool readGuardianArguments(int argc, char **argv, display::Mode &mode, std::string &displayName)
{
    if (argc != 6 || !app::readNumberArgument(argv[1], mode.size.width, false) || !app::readNumberArgument(argv[2], mode.size.height, false)
        || !app::readNumberArgument(argv[3], mode.refreshMilliHz, true) || !app::readNumberArgument(argv[4], mode.id, true))
        return false;
    displayName = argv[5];
    return true;
}

int guardianMain(int argc, char **argv)
{
    ::prctl(PR_SET_NAME, "ohmlab-guardian", 0, 0, 0);
    struct stat st = {};
    struct stat restorer = {};
    display::Mode saved;
    std::string displayName;
    if (!readGuardianArguments(argc, argv, saved, displayName) || ::fstat(kGuardianFd, &st) != 0
        || !S_ISSOCK(st.st_mode) || ::fstat(kRestorerFd, &restorer) != 0 || !S_ISREG(restorer.st_mode))
        return static_cast<int>(GuardianOutcome::BadCall);
    ::fcntl(kGuardianFd, F_SETFD, FD_CLOEXEC);

    // The lab decides how it ends: signals from the terminal or the session
    // reach it too, and its own end is what the guardian waits for.
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU})
        ::signal(sig, SIG_IGN);
    // Hold no directory busy while the lesson runs.
    [[maybe_unused]] const int cd = ::chdir("/");

    // Listening: the lab may switch now.
    if (::send(kGuardianFd, &kReadyByte, 1, MSG_NOSIGNAL) != 1)
        return static_cast<int>(GuardianOutcome::BadCall);

    const GuardianOutcome outcome = watchOver(kGuardianFd, [&] {
        // Where the lab was started from a terminal, it tells what happened.
        // What is set then, ohmlab-restore says.
        std::fprintf(stderr, "ohmlab-guardian: the lab ended without setting the display back\n");
        char name[] = "ohmlab-restore";
        argv[0] = name;
        // By the open file, not by a name: nothing can be put in its place.
        ::fexecve(kRestorerFd, argv, environ);
    });
    return static_cast<int>(outcome == GuardianOutcome::Restored ? GuardianOutcome::Unreachable : outcome);
}

} // namespace app
