#include "app/single_instance.h"

#include "app/display_mode_guarded.h"

#include <QLibraryInfo>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#if defined(OHM_HAVE_X11)
#include "app/display_mode_x11.h"

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// After Qt: Xlib's macros must not reach Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace app {

namespace {

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The value of a Qt option given as "-name value" or "--name value".
const char *optionValue(int argc, char **argv, std::string_view name)
{
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.starts_with("--"))
            arg.remove_prefix(1);
        if (arg.size() == name.size() + 1 && arg[0] == '-' && arg.substr(1) == name)
            return argv[i + 1];
    }
    return nullptr;
}

} // namespace

std::string platformQtWillUse(int argc, char **argv, const char *qpaPlatform, const char *sessionType,
                              const std::string &desktops, const std::function<bool()> &waylandUsable)
{
    std::string list;
    if (const char *arg = optionValue(argc, argv, "platform"))
        list = arg;
    else if (qpaPlatform && *qpaPlatform)
        list = qpaPlatform;
    else if (sessionType && std::string_view(sessionType) == "wayland"
             && lower(desktops).find("gnome") == std::string::npos)
        list = "wayland;xcb";
    else
        list = "xcb";
    std::string_view rest = list;
    while (!rest.empty()) {
        const auto end = rest.find(';');
        std::string entry = lower(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        entry = entry.substr(0, entry.find(':'));
        if (entry.empty())
            continue;
        // Qt passes over a platform that cannot start; of those it is
        // Wayland that fails where there is no compositor (or no plugin).
        if (entry.starts_with("wayland") && !waylandUsable())
            continue;
        return entry;
    }
    return "xcb";
}

std::string x11DisplayName(int argc, char **argv, const char *displayVariable)
{
    if (const char *arg = optionValue(argc, argv, "display"))
        return arg;
    return displayVariable ? displayVariable : "";
}

std::string displayKey(std::string_view name)
{
    std::string_view host;
    std::string_view rest = name;
    if (const auto colon = name.rfind(':'); colon != std::string_view::npos) {
        host = name.substr(0, colon);
        rest = name.substr(colon + 1);
    }
    // ":0" and "unix:0" are the same local socket.
    if (host == "unix")
        host = {};
    std::string_view number = rest.substr(0, rest.find('.'));
    // ":0271" and ":271" are one server.
    const bool digits = !number.empty() && std::all_of(number.begin(), number.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (digits) {
        while (number.size() > 1 && number.front() == '0')
            number.remove_prefix(1);
    }
    std::string key;
    key.append(host);
    key.push_back('_');
    key.append(number);
    for (char &c : key) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
            c = '_';
    }
    return key;
}

#if defined(OHM_HAVE_X11)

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
                             "a second copy will not be kept from starting\n");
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

namespace {

// Brings the other copy's window to the front: through the window manager
// where there is one, and by itself where there is none.
void raiseWindow(Display *display, Window window)
{
    display::x11::ErrorTrap trap(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || trap.sync() != 0)
        return; // gone, or never ours
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // asked for by the user, through another program
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, attributes.root, False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XMapRaised(display, window);
    trap.sync();
}

} // namespace

LabStart::LabStart(int argc, char **argv)
{
    // Only a real X display is checked and shared; other platforms (the
    // offscreen one of tests, Wayland) are Qt's own business.
    const auto variable = [](const char *name) {
        const char *value = std::getenv(name);
        return std::string(value ? value : "");
    };
    m_x11Name = x11DisplayName(argc, argv, std::getenv("DISPLAY"));
    if (platformQtWillUse(argc, argv, std::getenv("QT_QPA_PLATFORM"), std::getenv("XDG_SESSION_TYPE"),
                          variable("XDG_CURRENT_DESKTOP") + ":" + variable("XDG_SESSION_DESKTOP"),
                          &waylandUsable)
        == "xcb")
        checkX11();
}

void LabStart::toolkitStarted(const std::string &platformName)
{
    if (platformName != "xcb" || !m_display.empty() || m_exitStatus)
        return;
    checkX11();
    // Read before the toolkit's connection took its place; not used now.
    closeConnection();
}

void LabStart::checkX11()
{
    Display *display = XOpenDisplay(m_x11Name.empty() ? nullptr : m_x11Name.c_str());
    if (!display) {
        if (m_x11Name.empty())
            std::fprintf(stderr, "ohmlab: cannot open a display: DISPLAY is not set\n");
        else
            std::fprintf(stderr, "ohmlab: cannot open display %s\n", m_x11Name.c_str());
        m_exitStatus = 1;
        return;
    }
    m_display = m_x11Name;
    m_instance = std::make_unique<SingleInstance>(lockDirectories(), m_display);
    if (!m_instance->held()) {
        if (const std::optional<unsigned long> window = m_instance->holdersWindow(3000))
            raiseWindow(display, *window);
        m_exitStatus = 0;
        XCloseDisplay(display);
        return;
    }
    m_connection = display;
}

LabStart::~LabStart() { closeConnection(); }

void LabStart::closeConnection()
{
    if (m_connection)
        XCloseDisplay(m_connection);
    m_connection = nullptr;
}

std::unique_ptr<display::DisplayMode> LabStart::displayMode(std::unique_ptr<display::DisplayMode> platform) const
{
    if (m_display.empty())
        return platform;
    return std::make_unique<display::GuardedDisplayMode>(std::move(platform), m_display,
                                                         m_instance ? m_instance->lockFd() : -1);
}

void LabStart::windowShown(unsigned long window)
{
    if (m_instance)
        m_instance->publishWindow(window);
}

#else

std::vector<std::string> lockDirectories() { return {}; }
bool waylandUsable() { return false; }
SingleInstance::SingleInstance(const std::vector<std::string> &, const std::string &, std::chrono::milliseconds)
    : m_held(true)
{
}
void SingleInstance::take() {}
SingleInstance::~SingleInstance() = default;
void SingleInstance::publishWindow(unsigned long) {}
std::optional<unsigned long> SingleInstance::holdersWindow(int) const { return std::nullopt; }

LabStart::LabStart(int, char **) {}
LabStart::~LabStart() = default;
void LabStart::toolkitStarted(const std::string &) {}
void LabStart::closeConnection() {}
std::unique_ptr<display::DisplayMode> LabStart::displayMode(std::unique_ptr<display::DisplayMode> platform) const
{
    return platform;
}
void LabStart::windowShown(unsigned long) {}

#endif

} // namespace app
