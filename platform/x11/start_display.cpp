#include "platform/start_display.h"
#include "platform/message_language.h"

#include "platform/desktop_values.h"
#include "platform/display_mode_guarded.h"
#include "platform/single_instance.h"
#include "platform/xrandr/display_mode_x11.h"

#include <QRect>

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

} // namespace

StartDisplay::StartDisplay(int argc, char **argv)
{
    m_x11Name = app::x11DisplayName(argc, argv, std::getenv("DISPLAY"));
    if (app::platformQtWillUse(argc, argv, std::getenv("QT_QPA_PLATFORM"), std::getenv("XDG_SESSION_TYPE"),
                               variable("XDG_CURRENT_DESKTOP") + ":" + variable("XDG_SESSION_DESKTOP"),
                               &app::waylandUsable)
        == "xcb")
        checkX11();
}

StartDisplay::~StartDisplay() { close(); }

void StartDisplay::toolkitStarted(const std::string &platformName)
{
    if (platformName != "xcb" || !m_display.empty() || m_exitStatus)
        return;
    checkX11();
    // Read before the toolkit's connection took its place; not used now.
    close();
}

void StartDisplay::checkX11()
{
    Display *display = XOpenDisplay(m_x11Name.empty() ? nullptr : m_x11Name.c_str());
    if (!display) {
        const bool english = app::englishMessages();
        if (m_x11Name.empty())
            std::fputs(english ? "ohmlab: cannot open a display: DISPLAY is not set\n"
                               : "ohmlab: не удалось открыть экран: DISPLAY не задан\n",
                       stderr);
        else
            std::fprintf(stderr, english ? "ohmlab: cannot open display %s\n" : "ohmlab: не удалось открыть экран %s\n",
                         m_x11Name.c_str());
        m_exitStatus = 1;
        return;
    }
    m_display = m_x11Name;
    m_lock = std::make_unique<app::SingleInstance>(app::lockDirectories(), m_display);
    if (!m_lock->held()) {
        if (const std::optional<unsigned long> window = m_lock->holdersWindow(3000))
            raiseWindow(display, *window);
        m_exitStatus = 0;
        XCloseDisplay(display);
        return;
    }
    m_connection = display;
}

std::shared_ptr<const x11::ScreenState> StartDisplay::switchMode(GuardedDisplayMode &display, ScreenSize size,
                                                                const ScreenReading &reading)
{
    if (!m_connection || !reading.x11)
        return reading.x11;
    std::unique_ptr<DisplayMode> here = x11::createX11DisplayMode(m_connection, *reading.x11);
    if (!here)
        return reading.x11; // Xwayland, or no RandR 1.2
    const DisplayMode &backend = *here;
    display.setBackend(std::move(here));
    display.switchTo(size);
    std::optional<x11::ScreenState> after = x11::knownState(backend);
    // This connection closes before the toolkit's opens.
    display.setBackend(createFixedDisplayMode());
    return after ? std::make_shared<const x11::ScreenState>(std::move(*after)) : nullptr;
}

void StartDisplay::close()
{
    if (m_connection)
        XCloseDisplay(m_connection);
    m_connection = nullptr;
}

int StartDisplay::lockFd() const { return m_lock ? m_lock->lockFd() : -1; }

void StartDisplay::windowShown(unsigned long window)
{
    if (m_lock)
        m_lock->publishWindow(window);
}

std::optional<ScreenReading> StartDisplay::read(ScreenSize labMode) const
{
    Display *display = m_connection;
    if (!display)
        return std::nullopt;
    // A request the server refuses must not end the program.
    ErrorTrap trap(display);
    ScreenReading reading;
    if (const char *resources = XResourceManagerString(display))
        reading.xftDpi = app::xftDpiAsToolkitReads(resources);

    // The output the backend will switch, as it is; none where it will not
    // switch (Xwayland, no RandR 1.2).
    auto state = std::make_shared<x11::ScreenState>(x11::readScreenState(display));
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
    reading.x11 = std::move(state);
    reading.screenNow = output.size();
    reading.insets = app::workAreaInsets(app::currentWorkArea(cardinals(display, "_NET_WORKAREA"),
                                                              cardinals(display, "_NET_CURRENT_DESKTOP")),
                                         output);
    return reading;
}

} // namespace display
