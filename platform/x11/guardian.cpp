#include "platform/guardian.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/x11/display_mode_x11.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace app {

namespace {

constexpr std::string_view kGuardianArgument = "--guardian";
// The socket's number in the guardian, and the shared lock's.
constexpr int kGuardianFd = 3;
constexpr int kSharedFd = 4;
// Where the lab's ends are moved first, clear of both, so that each dup2
// in the guardian clears its close-on-exec flag.
constexpr int kFirstFreeFd = 10;

bool parseNumber(const char *text, quint16 &out)
{
    const std::string_view s(text);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value == 0 || value > 0xFFFF)
        return false;
    out = static_cast<quint16>(value);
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

std::unique_ptr<Guardian> Guardian::start(const std::string &displayName, display::ScreenSize saved,
                                          int sharedFd)
{
    if (saved.width == 0 || saved.height == 0)
        return nullptr;
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return nullptr;
    const int childEnd = ::fcntl(ends[1], F_DUPFD_CLOEXEC, kFirstFreeFd);
    ::close(ends[1]);
    if (childEnd < 0) {
        ::close(ends[0]);
        return nullptr;
    }
    const int shared = sharedFd >= 0 ? ::fcntl(sharedFd, F_DUPFD_CLOEXEC, kFirstFreeFd) : -1;

    const std::string width = std::to_string(saved.width);
    const std::string height = std::to_string(saved.height);
    char name[] = "ohmlab-guardian";
    char *const argv[] = {name, const_cast<char *>(kGuardianArgument.data()),
                          const_cast<char *>(width.c_str()), const_cast<char *>(height.c_str()),
                          const_cast<char *>(displayName.c_str()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_adddup2(&actions, childEnd, kGuardianFd);
    if (shared >= 0)
        posix_spawn_file_actions_adddup2(&actions, shared, kSharedFd);
    // No signal masked, and the lab's handlers are not the guardian's.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, "/proc/self/exe", &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(childEnd);
    if (shared >= 0)
        ::close(shared);
    if (failed != 0) {
        ::close(ends[0]);
        return nullptr;
    }
    return std::unique_ptr<Guardian>(new Guardian(pid, ends[0]));
}

Guardian::~Guardian()
{
    if (m_socket >= 0)
        ::close(m_socket);
    reap(0);
}

void Guardian::release()
{
    if (m_socket < 0)
        return;
    // MSG_NOSIGNAL: a guardian that is already gone must not end the lab.
    [[maybe_unused]] const auto n = ::send(m_socket, kDoneWord, sizeof kDoneWord - 1, MSG_NOSIGNAL);
    ::close(m_socket);
    m_socket = -1;
    reap(1000);
}

void Guardian::reap(int waitMs)
{
    if (m_pid <= 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid || (done < 0 && errno != EINTR)) {
            if (done == m_pid && WIFEXITED(status))
                m_outcome = static_cast<GuardianOutcome>(WEXITSTATUS(status));
            m_pid = -1;
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool isGuardianCall(int argc, char **argv)
{
    return argc >= 2 && argv[1] == kGuardianArgument;
}

int guardianMain(int argc, char **argv)
{
    ::prctl(PR_SET_NAME, "ohmlab-guardian", 0, 0, 0);
    struct stat st = {};
    display::ScreenSize saved;
    if (argc != 5 || ::fstat(kGuardianFd, &st) != 0 || !S_ISSOCK(st.st_mode)
        || !parseNumber(argv[2], saved.width) || !parseNumber(argv[3], saved.height))
        return static_cast<int>(GuardianOutcome::BadCall);
    const std::string displayName = argv[4];

    // The lab decides how it ends: signals from the terminal or the session
    // reach it too, and its own end is what the guardian waits for.
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU})
        ::signal(sig, SIG_IGN);
    // Hold no directory busy while the lesson runs.
    [[maybe_unused]] const int cd = ::chdir("/");

    const GuardianOutcome outcome = watchOver(kGuardianFd, [&] {
        if (const auto mode = display::x11::openX11DisplayMode(displayName))
            mode->setSize(saved.width, saved.height);
    });
    return static_cast<int>(outcome);
}

} // namespace app
