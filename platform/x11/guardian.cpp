// The lab's side of the guardian: finding it, starting it, releasing it.

#include "platform/guardian.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <string_view>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a separate guardian process, handing it the saved mode as arguments and one end of a
// socket pair. start() returns a Guardian only once the ready byte has come over that socket;
// release() later sends the done word and closes it, while the destructor closes it without a
// word. Both then go through reap(), as reapIfGone() does once the other end has closed, and the
// child's exit status becomes the outcome. m_pid turns -1 when the child is collected, and
// m_socket when released, so repeated calls do nothing more.
extern char **environ;

namespace app {

namespace {

// Where the lab's ends are moved first, clear of both, so that each dup2
// in the guardian clears its close-on-exec flag.
constexpr int kFirstFreeFd = 10;
// How long a guardian may take to say it listens.
constexpr int kReadyWaitMs = 3000;

// Owned by root or this user, and writable by no one else through the mode bits: 0755 passes, 0775
// does not.
bool ownedSafely(const struct stat &st)
{
    return (st.st_uid == 0 || st.st_uid == ::getuid()) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Works on the text alone: "/a/b" gives "/a", while "/a" and a name without a slash both give "/".
std::string parentOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The directory is checked too, since whoever can write to it can replace the file whatever the
// file's own mode.
bool trusted(const std::string &path)
{
    struct stat st = {};
    struct stat dir = {};
    return !path.empty() && path[0] == '/' && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
           && (st.st_mode & S_IXUSR) != 0 && ownedSafely(st) && ::stat(parentOf(path).c_str(), &dir) == 0
           && S_ISDIR(dir.st_mode) && ownedSafely(dir);
}

} // namespace

// The order is the preference: findGuardian() takes the first that passes, so a guardian near the
// running program wins over the compiled-in paths.
std::vector<std::string> guardianCandidates()
{
    std::vector<std::string> paths;
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        // readlink adds no terminating null, so the length it returned bounds the string.
        const std::string dir = parentOf(std::string(self, static_cast<std::size_t>(n)));
        paths.push_back(dir + "/ohmlab-guardian");
        paths.push_back(dir + "/../libexec/ohmlab/ohmlab-guardian");
    }
#if defined(OHM_GUARDIAN_INSTALLED)
    paths.emplace_back(OHM_GUARDIAN_INSTALLED);
#endif
#if defined(OHM_GUARDIAN_PACKAGED)
    paths.emplace_back(OHM_GUARDIAN_PACKAGED);
#endif
#if defined(OHM_GUARDIAN_BUILT)
    paths.emplace_back(OHM_GUARDIAN_BUILT);
#endif
    return paths;
}

// The guardian is ohmlab-guardian, a program of its own.
std::optional<int> guardianRole(int, char **) { return std::nullopt; }

std::string restorerBeside(const std::string &guardian) { return parentOf(guardian) + "/ohmlab-restore"; }

std::optional<std::string> findGuardian()
{
    for (const std::string &path : guardianCandidates()) {
        if (trusted(path) && trusted(restorerBeside(path)))
            return path;
    }
    return std::nullopt;
}

std::unique_ptr<Guardian> Guardian::start(const std::string &displayName, const display::Mode &saved,
                                          int sharedFd)
{
    if (saved.size.width == 0 || saved.size.height == 0)
        return nullptr;
    const std::optional<std::string> program = findGuardian();
    if (!program)
        return nullptr;
    // Opened now, by the lab that checked it: the guardian runs this very
    // file should it have to restore.
    const int opened = ::open(restorerBeside(*program).c_str(), O_RDONLY | O_CLOEXEC);
    const int restorer = opened >= 0 ? ::fcntl(opened, F_DUPFD_CLOEXEC, kFirstFreeFd) : -1;
    if (opened >= 0)
        ::close(opened);
    if (restorer < 0)
        return nullptr;
    // Close-on-exec keeps the lab's end out of the guardian, which would otherwise hold its own
    // peer open and never see the lab's end close.
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        ::close(restorer);
        return nullptr;
    }
    const int childEnd = ::fcntl(ends[1], F_DUPFD_CLOEXEC, kFirstFreeFd);
    ::close(ends[1]);
    if (childEnd < 0) {
        ::close(ends[0]);
        ::close(restorer);
        return nullptr;
    }
    const int shared = sharedFd >= 0 ? ::fcntl(sharedFd, F_DUPFD_CLOEXEC, kFirstFreeFd) : -1;

    const std::string width = std::to_string(saved.size.width);
    const std::string height = std::to_string(saved.size.height);
    const std::string refresh = std::to_string(saved.refreshMilliHz);
    const std::string id = std::to_string(saved.id);
    char name[] = "ohmlab-guardian";
    // The pointers reach into the strings above, which must live until posix_spawn returns.
    char *const argv[] = {name,
                          const_cast<char *>(width.c_str()),
                          const_cast<char *>(height.c_str()),
                          const_cast<char *>(refresh.c_str()),
                          const_cast<char *>(id.c_str()),
                          const_cast<char *>(displayName.c_str()),
                          nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_adddup2(&actions, childEnd, kGuardianFd);
    if (shared >= 0)
        posix_spawn_file_actions_adddup2(&actions, shared, kGuardianSharedFd);
    posix_spawn_file_actions_adddup2(&actions, restorer, kRestorerFd);
    // No signal masked, and the lab's handlers are not the guardian's.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    // The error number is returned, not left in errno.
    const int failed = ::posix_spawn(&pid, program->c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(childEnd);
    ::close(restorer);
    // The lab must keep no copy of the guardian's end: with one open, a guardian that died early
    // would show no end of file, and the wait below would run its full time.
    if (shared >= 0)
        ::close(shared);
    if (failed != 0) {
        ::close(ends[0]);
        return nullptr;
    }
    // From here the Guardian owns ends[0], and its destructor closes it on the failing path.
    std::unique_ptr<Guardian> guardian(new Guardian(pid, ends[0]));

    // Switch only once it listens: a guardian that cannot run says nothing
    // and closes its end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyWaitMs);
    for (;;) {
        // Recomputed each round, so a signal does not lengthen the wait: interrupted after 1200
        // ms, poll gets at most 1800 more.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{ends[0], POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&p, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        char byte = 0;
        if (ready > 0 && ::recv(ends[0], &byte, 1, MSG_DONTWAIT) == 1 && byte == kReadyByte)
            return guardian;
        // Timeout, poll error, end of file and a wrong byte all count as not ready.
        break;
    }
    ::kill(pid, SIGKILL);
    guardian->reap(1000);
    return nullptr;
}

Guardian::~Guardian()
{
    if (m_socket >= 0)
        ::close(m_socket);
    // A single try without waiting: a guardian still running is left to itself.
    reap(0);
}

void Guardian::release()
{
    if (m_socket < 0)
        return;
    // MSG_NOSIGNAL: a guardian that is already gone must not end the lab.
    [[maybe_unused]] const auto n = ::send(m_socket, kDoneWord, sizeof kDoneWord - 1, MSG_NOSIGNAL);
    ::close(m_socket);
    // Keeps the destructor from closing a descriptor number that may be in use again.
    m_socket = -1;
    reap(1000);
}

bool Guardian::reapIfGone()
{
    if (m_pid <= 0)
        return true;
    // It never writes after its ready byte: readable means its end closed.
    char byte = 0;
    // Peeking consumes nothing. Zero is end of file, and a socket already released is treated the
    // same way.
    const ssize_t n = m_socket >= 0 ? ::recv(m_socket, &byte, 1, MSG_DONTWAIT | MSG_PEEK) : 0;
    if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)))
        return false;
    // Its end closes as it exits: the status follows at once.
    reap(1000);
    // Still false if the guardian closed its end but has not exited within the second.
    return m_pid <= 0;
}

// waitpid has no timeout, so it is polled every 2 ms until the deadline; with waitMs 0 it is
// normally asked once.
void Guardian::reap(int waitMs)
{
    if (m_pid <= 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        // An error other than EINTR means there is no such child to wait for: the pid is dropped
        // and m_outcome stays as it was, as it does after death by a signal.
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

} // namespace app
