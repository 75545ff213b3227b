#include "platform/single_instance.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

std::string lockDirectory()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st = {};
    if (runtime && runtime[0] == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::getuid())
        return runtime;
    return "/tmp";
}

SingleInstance::SingleInstance(const std::string &directory, const std::string &displayName)
{
    if (displayName.empty()) {
        // Not on an X display: nothing to share, nothing to guard.
        m_held = true;
        return;
    }
    m_path = directory + "/ohmlab-" + std::to_string(::getuid()) + "-" + displayKey(displayName) + ".lock";
    m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat st = {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        // Not ours to trust: run as if alone rather than not at all.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_held = true;
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        // A copy that died leaves the lock with its guardian until the size
        // is back: wait for that rather than start at the lab's own mode.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!holderAlive() && std::chrono::steady_clock::now() < deadline) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Still held by a copy that runs: that one is the lab. Held on by
        // nothing that runs a lab: start all the same.
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 && holderAlive())
            return;
    }
    m_held = true;
    // What an earlier copy wrote is stale now.
    writeRecord(0);
}

SingleInstance::Record SingleInstance::readRecord() const
{
    char line[64] = {};
    Record record;
    if (::pread(m_fd, line, sizeof line - 1, 0) > 0)
        std::sscanf(line, "%ld %lu", &record.pid, &record.window);
    return record;
}

bool SingleInstance::holderAlive() const
{
    const Record record = readRecord();
    if (record.pid <= 0)
        return true; // starting: not written yet
    return ::kill(static_cast<pid_t>(record.pid), 0) == 0 || errno != ESRCH;
}

void SingleInstance::writeRecord(unsigned long window)
{
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%ld %lu\n", static_cast<long>(::getpid()), window);
    [[maybe_unused]] const int t = ::ftruncate(m_fd, 0);
    [[maybe_unused]] const auto w = ::pwrite(m_fd, line, static_cast<size_t>(n), 0);
}

SingleInstance::~SingleInstance()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void SingleInstance::publishWindow(unsigned long window)
{
    if (m_fd >= 0 && m_held)
        writeRecord(window);
}

std::optional<unsigned long> SingleInstance::holdersWindow(int waitMs) const
{
    if (m_fd < 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (const unsigned long window = readRecord().window; window != 0)
            return window;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace app
