// The guardian's own side: built into ohmlab-guardian, which has no Qt.

#include "app/guardian.h"

#include "app/display_mode_x11.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

template <typename T>
bool parseNumber(const char *text, T &out, bool zeroAllowed)
{
    const std::string_view s(text);
    T value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || (value == 0 && !zeroAllowed))
        return false;
    out = value;
    return true;
}

} // namespace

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

int guardianMain(int argc, char **argv)
{
    ::prctl(PR_SET_NAME, "ohmlab-guardian", 0, 0, 0);
    struct stat st = {};
    display::Mode saved;
    if (argc != 6 || ::fstat(kGuardianFd, &st) != 0 || !S_ISSOCK(st.st_mode)
        || !parseNumber(argv[1], saved.size.width, false) || !parseNumber(argv[2], saved.size.height, false)
        || !parseNumber(argv[3], saved.refreshMilliHz, true) || !parseNumber(argv[4], saved.id, true))
        return static_cast<int>(GuardianOutcome::BadCall);
    const std::string displayName = argv[5];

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
        const auto mode = display::x11::openX11DisplayMode(displayName);
        if (mode)
            mode->restore(saved);
        // Where the lab was started from a terminal, it tells what happened.
        std::fprintf(stderr, mode ? "ohmlab-guardian: the lab ended without setting the display back: %ux%u set again\n"
                                  : "ohmlab-guardian: the lab ended without setting the display back, "
                                    "and the display cannot be reached to set %ux%u\n",
                     unsigned(saved.size.width), unsigned(saved.size.height));
    });
    return static_cast<int>(outcome);
}

} // namespace app
