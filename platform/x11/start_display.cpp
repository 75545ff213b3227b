#include "platform/start_display.h"

#include "platform/desktop_values.h"
#include "platform/single_instance.h"
#include "platform/xrandr/display_mode_x11.h"

#include <QGuiApplication>
#include <QRect>
#include <QString>
#include <QtGui/qguiapplication_platform.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <utility>
#include <iterator>
#include <vector>

#include <unistd.h>

// After Qt: Xlib's macros must not reach Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace display {

namespace {

using x11::ErrorTrap;

// The format-32 items of a root-window property of type CARDINAL; none where
// it is missing or of another type or format.
std::vector<long> cardinals(Display *display, Atom atom)
{
    std::vector<long> values;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (atom != 0
        && XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 1024, False, XA_CARDINAL, &type,
                              &format, &count, &after, &data) == Success
        && data && type == XA_CARDINAL && format == 32) {
        const long *longs = reinterpret_cast<const long *>(data);
        values.assign(longs, longs + count);
    }
    if (data)
        XFree(data);
    return values;
}

// The window a WINDOW property of `window` names; nothing where there is
// none, or no such window. Under the caller's ErrorTrap: a window that is
// gone must not end the program.
std::optional<unsigned long> windowNamed(Display *display, Window window, Atom property)
{
    if (property == 0 || window == 0)
        return std::nullopt;
    std::optional<unsigned long> named;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success
        && data && type == XA_WINDOW && format == 32 && count == 1)
        named = *reinterpret_cast<const unsigned long *>(data);
    if (data)
        XFree(data);
    return named;
}

// The atoms the start asks of the server, all in one request.
struct Atoms {
    Atom lock = 0;        // the lab's selection: one lab per server for this user
    Atom labWindow = 0;   // on the selection's owner: the lab's window, once it shows
    Atom workArea = 0;
    Atom currentDesktop = 0;
    Atom wmCheck = 0;

    explicit Atoms(Display *display)
    {
        std::string lockName = "_OHMLAB_LAB_U" + std::to_string(::getuid());
        char *names[] = {lockName.data(), const_cast<char *>("_OHMLAB_LAB_WINDOW"),
                         const_cast<char *>("_NET_WORKAREA"), const_cast<char *>("_NET_CURRENT_DESKTOP"),
                         const_cast<char *>("_NET_SUPPORTING_WM_CHECK")};
        Atom atoms[std::size(names)] = {};
        if (XInternAtoms(display, names, int(std::size(names)), False, atoms)) {
            lock = atoms[0];
            labWindow = atoms[1];
            workArea = atoms[2];
            currentDesktop = atoms[3];
            wmCheck = atoms[4];
        }
    }
};

// The lab's selection on the X server, beside the lock file: it holds one
// lab per server for this user however the server is named, and where no
// lock file of this user's own can be had. Its owner is a window on the
// start's connection, which stays open while it is held; that window also
// carries the lab's window, for a later copy to bring to the front.
class ServerLock {
public:
    ServerLock(Display *display, const Atoms &atoms) : m_display(display), m_atoms(atoms) {}

    // Takes it where no client owns it: under a grab, so that two copies
    // asking at once cannot both find it free.
    bool take()
    {
        if (m_held)
            return true;
        if (m_atoms.lock == 0)
            return m_held = true; // the server gave no atom: as if alone
        if (m_owner == 0) {
            XSetWindowAttributes attributes = {};
            attributes.override_redirect = True;
            m_owner = XCreateWindow(m_display, DefaultRootWindow(m_display), -1, -1, 1, 1, 0, CopyFromParent,
                                    InputOnly, CopyFromParent, CWOverrideRedirect, &attributes);
        }
        XGrabServer(m_display);
        const Window owner = XGetSelectionOwner(m_display, m_atoms.lock);
        if (owner == 0)
            XSetSelectionOwner(m_display, m_atoms.lock, m_owner, CurrentTime);
        XUngrabServer(m_display);
        XFlush(m_display);
        return m_held = owner == 0;
    }
    bool held() const { return m_held; }

    // The holder's window as it published it; nothing where there is no
    // holder or it has published none yet.
    std::optional<unsigned long> holdersWindow()
    {
        ErrorTrap trap(m_display);
        const Window owner = m_atoms.lock ? XGetSelectionOwner(m_display, m_atoms.lock) : 0;
        const std::optional<unsigned long> window = windowNamed(m_display, owner, m_atoms.labWindow);
        if (trap.sync() != 0)
            return std::nullopt;
        return window;
    }

    void publishWindow(unsigned long window)
    {
        if (!m_held || m_owner == 0)
            return;
        const unsigned long value = window;
        XChangeProperty(m_display, m_owner, m_atoms.labWindow, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&value), 1);
        XFlush(m_display);
    }

private:
    Display *m_display;
    Atoms m_atoms;
    Window m_owner = 0;
    bool m_held = false;
};

// Brings the other copy's window to the front: through the window manager
// where there is one, and by itself where there is none. False where the
// window is gone.
bool raiseWindow(Display *display, Window window)
{
    ErrorTrap trap(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || trap.sync() != 0)
        return false;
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
    return true;
}

std::string variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// The start's connection, shared by the start and the backend made on it:
// once closed, it is gone for both.
struct StartConnection {
    Display *display = nullptr;
};

// The toolkit's connection, where it draws on X11.
Display *toolkitConnection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The lab's backend: the XRandR one made on the start's connection goes on
// on the toolkit's once that one is closed; where the start made none, the
// platform's, from the moment the toolkit runs.
class StartedDisplayMode final : public ForwardingDisplayMode {
public:
    // `onStart` is the XRandR backend on the start's connection, or, where
    // the server said it switches nothing, the one that only reports.
    StartedDisplayMode(std::shared_ptr<const StartConnection> start, std::unique_ptr<DisplayMode> onStart,
                       bool xrandr)
        : m_start(std::move(start)), m_onStart(std::move(onStart)), m_xrandr(xrandr)
    {
    }

private:
    DisplayMode &backend() const override
    {
        if (m_xrandr && !m_start->display) {
            // Between the start's connection and the toolkit's nothing can
            // be asked; after, the same backend on the toolkit's.
            if (!qGuiApp)
                return *m_later;
            if (!x11::useConnection(*m_onStart, toolkitConnection()))
                m_onStart.reset();
            m_start.reset();
            m_xrandr = false;
        }
        return m_onStart ? *m_onStart : *m_later;
    }

    mutable std::shared_ptr<const StartConnection> m_start;
    mutable std::unique_ptr<DisplayMode> m_onStart;
    mutable bool m_xrandr; // m_onStart is on the start's connection
    const std::unique_ptr<DisplayMode> m_later = createDeferredPlatformDisplayMode();
};

} // namespace

struct PlatformScreen {
    x11::ScreenState state;
};

struct StartDisplay::Platform {
    // Opens the display, takes the lock on it; the exit status where the
    // program must end now, and the name of a display that cannot be opened.
    std::optional<int> check(std::optional<std::string> &unopened);

    ~Platform()
    {
        serverLock.reset();
        if (lockConnection)
            XCloseDisplay(lockConnection);
    }

    std::string x11Name; // the display Qt's xcb platform would open
    bool checked = false;
    std::shared_ptr<StartConnection> connection = std::make_shared<StartConnection>();
    std::unique_ptr<app::SingleInstance> lock;
    std::optional<Atoms> atoms;
    std::unique_ptr<ServerLock> serverLock;
    Display *lockConnection = nullptr; // the start's, kept for the selection once the start is done
};

StartDisplay::StartDisplay(int argc, char **argv) : m_platform(std::make_unique<Platform>())
{
    m_platform->x11Name = app::x11DisplayName(argc, argv, std::getenv("DISPLAY"));
    // Known before it is checked: where Qt opens X11 only once it runs, the
    // guardian must still watch the display it opens.
    m_name = m_platform->x11Name;
    if (app::platformQtWillUse(argc, argv, std::getenv("QT_QPA_PLATFORM"), std::getenv("XDG_SESSION_TYPE"),
                               variable("XDG_CURRENT_DESKTOP") + ":" + variable("XDG_SESSION_DESKTOP"),
                               &app::waylandUsable)
        == "xcb")
        m_exitStatus = m_platform->check(m_unopened);
}

StartDisplay::~StartDisplay() { close(); }

void StartDisplay::toolkitStarted(const std::string &platformName)
{
    if (platformName != "xcb" || m_platform->checked || m_exitStatus)
        return;
    m_exitStatus = m_platform->check(m_unopened);
    // Read before the toolkit's connection took its place; not used now.
    close();
}

std::optional<int> StartDisplay::Platform::check(std::optional<std::string> &unopened)
{
    Display *display = XOpenDisplay(x11Name.empty() ? nullptr : x11Name.c_str());
    if (!display) {
        unopened = x11Name;
        return 1;
    }
    checked = true;
    atoms.emplace(display);
    serverLock = std::make_unique<ServerLock>(display, *atoms);
    const std::vector<std::string> directories = app::lockDirectories();
    // The selection first, then the file. The holder's window is brought to
    // the front once it shows. A holder that ends meanwhile (killed while it
    // started) leaves the locks to this copy, which is the lab then; one that
    // shows nothing in time is left to itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
        if (serverLock->take()) {
            if (!lock || !lock->held())
                lock = std::make_unique<app::SingleInstance>(directories, x11Name);
            if (lock->held())
                break;
        }
        std::optional<unsigned long> window = serverLock->holdersWindow();
        if (!window && lock)
            window = lock->holdersWindow(0);
        if ((window && raiseWindow(display, *window)) || std::chrono::steady_clock::now() >= deadline) {
            serverLock.reset();
            XCloseDisplay(display);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    connection->display = display;
    return std::nullopt;
}

std::unique_ptr<DisplayMode> StartDisplay::displayMode(const std::optional<ScreenReading> &reading)
{
    std::unique_ptr<DisplayMode> onStart;
    bool xrandr = false;
    if (m_platform->connection->display && reading && reading->platform) {
        onStart = x11::createX11DisplayMode(m_platform->connection->display, reading->platform->state);
        xrandr = onStart != nullptr;
        // Xwayland, or no RandR 1.2: as the server said, nothing to switch.
        if (!onStart)
            onStart = createFixedDisplayMode();
    }
    return std::make_unique<StartedDisplayMode>(m_platform->connection, std::move(onStart), xrandr);
}

void StartDisplay::close()
{
    Display *display = std::exchange(m_platform->connection->display, nullptr);
    if (!display)
        return;
    // The selection is held for as long as its connection is open.
    if (m_platform->serverLock && m_platform->serverLock->held())
        m_platform->lockConnection = display;
    else
        XCloseDisplay(display);
}

int StartDisplay::lockFd() const { return m_platform->lock ? m_platform->lock->lockFd() : -1; }

void StartDisplay::windowShown(unsigned long window)
{
    if (m_platform->lock)
        m_platform->lock->publishWindow(window);
    if (m_platform->serverLock)
        m_platform->serverLock->publishWindow(window);
}

std::optional<ScreenReading> StartDisplay::read(ScreenSize labMode, bool switches) const
{
    Display *display = m_platform->connection->display;
    if (!display)
        return std::nullopt;
    // A request the server refuses must not end the program.
    ErrorTrap trap(display);
    ScreenReading reading;
    if (const char *resources = XResourceManagerString(display))
        reading.xftDpi = app::xftDpiAsToolkitReads(resources);

    // The output the backend will switch, as it is; none where it will not
    // switch (Xwayland, no RandR 1.2).
    auto screenState = std::make_shared<PlatformScreen>(PlatformScreen{x11::readScreenState(display)});
    const x11::ScreenState *state = &screenState->state;
    const int screen = DefaultScreen(display);
    QRect output(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
    if (x11::canSwitch(*state)) {
        const ScreenSize now = x11::shownMode(*state).size;
        output.setSize({now.width, now.height});
        if (const auto out = x11::switchedOutput(*state, labMode.width, labMode.height)) {
            output = QRect(out->area.x, out->area.y, int(out->area.width), int(out->area.height));
            reading.offersLabMode = out->offersSize;
        }
    }
    reading.platform = std::move(screenState);
    reading.screenNow = output.size();
    // The panels' share, where a window manager that runs says so, carried
    // over to the output as the window will be shown on it.
    const Atoms &atoms = *m_platform->atoms;
    const std::vector<long> workArea = cardinals(display, atoms.workArea);
    if (!workArea.empty()) {
        const std::optional<unsigned long> named = windowNamed(display, DefaultRootWindow(display), atoms.wmCheck);
        if (app::windowManagerLive(named, named ? windowNamed(display, Window(*named), atoms.wmCheck) : std::nullopt)) {
            const QMargins insets = app::workAreaInsets(
                app::currentWorkArea(workArea, cardinals(display, atoms.currentDesktop)), output);
            const bool switching = switches && reading.offersLabMode;
            reading.insets = app::insetsFittedTo(
                insets, switching ? QSize(labMode.width, labMode.height) : output.size());
        }
    }
    return reading;
}

} // namespace display
