#include "platform/single_instance.h"

#include "platform/display_mode_guarded.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#if defined(OHM_HAVE_X11)
#include "platform/x11/display_mode_x11.h"

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

std::string firstPlatform(int argc, char **argv, const char *qpaPlatform, const char *sessionType,
                          const std::string &desktops)
{
    std::string list;
    if (const char *arg = optionValue(argc, argv, "platform"))
        list = arg;
    else if (qpaPlatform && *qpaPlatform)
        list = qpaPlatform;
    else if (sessionType && std::string_view(sessionType) == "wayland"
             && lower(desktops).find("gnome") == std::string::npos)
        list = "wayland";
    else
        list = "xcb";
    std::string first = list.substr(0, list.find(';'));
    first = first.substr(0, first.find(':'));
    return lower(first);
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

SingleInstance::SingleInstance(const std::string &directory, const std::string &displayName)
{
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

std::string lockDirectory()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st = {};
    if (runtime && runtime[0] == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::getuid())
        return runtime;
    return "/tmp";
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
    if (firstPlatform(argc, argv, std::getenv("QT_QPA_PLATFORM"), std::getenv("XDG_SESSION_TYPE"),
                      variable("XDG_CURRENT_DESKTOP") + ":" + variable("XDG_SESSION_DESKTOP"))
        != "xcb")
        return;
    m_display = x11DisplayName(argc, argv, std::getenv("DISPLAY"));
    Display *display = XOpenDisplay(m_display.empty() ? nullptr : m_display.c_str());
    if (!display) {
        if (m_display.empty())
            std::fprintf(stderr, "ohmlab: cannot open a display: DISPLAY is not set\n");
        else
            std::fprintf(stderr, "ohmlab: cannot open display %s\n", m_display.c_str());
        m_exitStatus = 1;
        return;
    }
    m_instance = std::make_unique<SingleInstance>(lockDirectory(), m_display);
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

SingleInstance::SingleInstance(const std::string &, const std::string &) : m_held(true) {}
SingleInstance::~SingleInstance() = default;
void SingleInstance::publishWindow(unsigned long) {}
std::optional<unsigned long> SingleInstance::holdersWindow(int) const { return std::nullopt; }

LabStart::LabStart(int, char **) {}
LabStart::~LabStart() = default;
void LabStart::closeConnection() {}
std::unique_ptr<display::DisplayMode> LabStart::displayMode(std::unique_ptr<display::DisplayMode> platform) const
{
    return platform;
}
void LabStart::windowShown(unsigned long) {}

#endif

} // namespace app
