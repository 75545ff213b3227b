#include "platform/single_instance.h"

#include <QLibraryInfo>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace app {

namespace {

// The lock file at `path`, or -1 where what is there is not this user's own
// plain file with one name: such a file is never written, nor truncated.
int openLockFile(const std::string &path)
{
    // O_NONBLOCK: a FIFO put there must not hold the start up.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() || st.st_nlink != 1
        || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// This user's own folder at `path`, made private where it is not there yet;
// false where the name is taken by anything else.
bool privateDirectory(const std::string &path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
           && (st.st_mode & 077) == 0;
}

} // namespace

namespace {

bool holdsWaylandPlugin(const std::string &directory)
{
    DIR *dir = ::opendir(directory.c_str());
    bool found = false;
    while (const dirent *entry = dir && !found ? ::readdir(dir) : nullptr)
        found = std::string_view(entry->d_name).starts_with("libqwayland");
    if (dir)
        ::closedir(dir);
    return found;
}

} // namespace

bool waylandUsable()
{
    std::vector<std::string> pluginDirectories{
        QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms"};
    if (const char *path = std::getenv("QT_QPA_PLATFORM_PLUGIN_PATH"); path && *path)
        pluginDirectories.emplace_back(path);
    if (const char *paths = std::getenv("QT_PLUGIN_PATH")) {
        std::string_view rest = paths;
        while (!rest.empty()) {
            const auto end = rest.find(':');
            pluginDirectories.emplace_back(std::string(rest.substr(0, end)) + "/platforms");
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    if (std::none_of(pluginDirectories.begin(), pluginDirectories.end(), holdsWaylandPlugin))
        return false;
    if (const char *socket = std::getenv("WAYLAND_SOCKET"); socket && *socket)
        return true; // handed over already connected
    const char *name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name)
        name = "wayland-0";
    std::string path = name;
    if (path[0] != '/') {
        const char *runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime)
            return false;
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return answered;
}

std::vector<std::string> lockDirectories()
{
    std::vector<std::string> directories{"/tmp"};
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st = {};
    if (runtime && runtime[0] == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::getuid() && (st.st_mode & 077) == 0)
        directories.emplace_back(runtime);
    // Made only when it is needed.
    directories.push_back("/tmp/ohmlab-" + std::to_string(::getuid()) + ".d");
    return directories;
}

SingleInstance::SingleInstance(const std::vector<std::string> &directories, const std::string &displayName,
                               std::chrono::milliseconds deadHolderWait)
    : m_deadHolderWait(deadHolderWait)
{
    const std::string name = "/ohmlab-" + std::to_string(::getuid()) + "-" + displayKey(displayName) + ".lock";
    for (std::size_t i = 0; i < directories.size() && m_fd < 0; ++i) {
        // A folder later in the list is a fallback: this user's alone, made
        // so where it is not there yet.
        if (i > 0 && !privateDirectory(directories[i]))
            continue;
        m_path = directories[i] + name;
        m_fd = openLockFile(m_path);
    }
    if (m_fd < 0) {
        // Not one place to trust: run as if alone rather than not at all.
        std::fprintf(stderr, "ohmlab: no lock file of this user's own could be made: "
                             "only the display's own lock keeps a second copy from starting\n");
        m_path.clear();
        m_held = true;
        return;
    }
    take();
}

void SingleInstance::take()
{
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        // A copy that died leaves the lock with its guardian until the mode
        // is back: wait for that rather than start at the lab's own mode.
        const auto deadline = std::chrono::steady_clock::now() + m_deadHolderWait;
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
    // One line of one width, padded with spaces, written over the last: the
    // file need not be cut short first, which on a disk can wait for its
    // block to be freed. Only a longer file, written otherwise, is cut.
    constexpr int kWidth = 48; // the longest pid and window, and the newline
    char record[kWidth];
    std::snprintf(record, sizeof record, "%ld %lu", static_cast<long>(::getpid()), window);
    char line[kWidth + 1];
    std::snprintf(line, sizeof line, "%-*s\n", kWidth - 1, record);
    [[maybe_unused]] const auto w = ::pwrite(m_fd, line, kWidth, 0);
    struct stat st = {};
    if (::fstat(m_fd, &st) == 0 && st.st_size > kWidth) {
        [[maybe_unused]] const int t = ::ftruncate(m_fd, kWidth);
    }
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
