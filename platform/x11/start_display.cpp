#include "platform/start_display.h"

#include "platform/desktop_values.h"
#include "platform/display_mode_guarded.h"
#include "platform/single_instance.h"
#include "platform/xrandr/display_mode_x11.h"

#include <QGuiApplication>
#include <QRect>
#include <QString>
#include <QtGui/qguiapplication_platform.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

// After Qt: Xlib's macros must not reach Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace display {

namespace {

using x11::ErrorTrap;

// The format-32 items of a root-window property of type CARDINAL; none where
// it is missing or of another type or format.
std::vector<long> cardinals(Display *display, const char *name)
{
    std::vector<long> values;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const Atom atom = XInternAtom(display, name, True);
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

// Brings the other copy's window to the front: through the window manager
// where there is one, and by itself where there is none.
void raiseWindow(Display *display, Window window)
{
    ErrorTrap trap(display);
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
class StartedDisplayMode final : public DisplayMode {
public:
    // `onStart` is the XRandR backend on the start's connection, or, where
    // the server said it switches nothing, the one that only reports.
    StartedDisplayMode(std::shared_ptr<const StartConnection> start, std::unique_ptr<DisplayMode> onStart,
                       bool xrandr)
        : m_start(std::move(start)), m_onStart(std::move(onStart)), m_xrandr(xrandr)
    {
    }

    ScreenSize screenSize() const override { return backend().screenSize(); }
    void setSize(std::uint16_t width, std::uint16_t height) override { backend().setSize(width, height); }
    bool switches(std::uint16_t width, std::uint16_t height) const override
    {
        return backend().switches(width, height);
    }
    Mode currentMode() const override { return backend().currentMode(); }
    void restore(const Mode &mode) override { backend().restore(mode); }

private:
    DisplayMode &backend() const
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
    // program must end now.
    std::optional<int> check();

    std::string x11Name; // the display Qt's xcb platform would open
    bool checked = false;
    std::shared_ptr<StartConnection> connection = std::make_shared<StartConnection>();
    std::unique_ptr<app::SingleInstance> lock;
};

StartDisplay::StartDisplay(int argc, char **argv) : m_platform(std::make_unique<Platform>())
{
    m_platform->x11Name = app::x11DisplayName(argc, argv, std::getenv("DISPLAY"));
    if (app::platformQtWillUse(argc, argv, std::getenv("QT_QPA_PLATFORM"), std::getenv("XDG_SESSION_TYPE"),
                               variable("XDG_CURRENT_DESKTOP") + ":" + variable("XDG_SESSION_DESKTOP"),
                               &app::waylandUsable)
        == "xcb") {
        m_exitStatus = m_platform->check();
        if (m_platform->checked)
            m_name = m_platform->x11Name;
    }
}

StartDisplay::~StartDisplay() { close(); }

void StartDisplay::toolkitStarted(const std::string &platformName)
{
    if (platformName != "xcb" || m_platform->checked || m_exitStatus)
        return;
    m_exitStatus = m_platform->check();
    if (m_platform->checked)
        m_name = m_platform->x11Name;
    // Read before the toolkit's connection took its place; not used now.
    close();
}

std::optional<int> StartDisplay::Platform::check()
{
    Display *display = XOpenDisplay(x11Name.empty() ? nullptr : x11Name.c_str());
    if (!display) {
        if (x11Name.empty())
            std::fprintf(stderr, "ohmlab: cannot open a display: DISPLAY is not set\n");
        else
            std::fprintf(stderr, "ohmlab: cannot open display %s\n", x11Name.c_str());
        return 1;
    }
    checked = true;
    lock = std::make_unique<app::SingleInstance>(app::lockDirectories(), x11Name);
    if (!lock->held()) {
        if (const std::optional<unsigned long> window = lock->holdersWindow(3000))
            raiseWindow(display, *window);
        XCloseDisplay(display);
        return 0;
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
    if (m_platform->connection->display)
        XCloseDisplay(m_platform->connection->display);
    m_platform->connection->display = nullptr;
}

int StartDisplay::lockFd() const { return m_platform->lock ? m_platform->lock->lockFd() : -1; }

void StartDisplay::windowShown(unsigned long window)
{
    if (m_platform->lock)
        m_platform->lock->publishWindow(window);
}

std::optional<ScreenReading> StartDisplay::read(ScreenSize labMode) const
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
    reading.insets = app::workAreaInsets(app::currentWorkArea(cardinals(display, "_NET_WORKAREA"),
                                                              cardinals(display, "_NET_CURRENT_DESKTOP")),
                                         output);
    return reading;
}

} // namespace display
