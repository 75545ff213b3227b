#include "platform/start_display.h"

#include "platform/single_instance.h"
#include "platform/x11/display_mode_x11.h"

#include <QRect>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

// After Qt: Xlib's macros must not reach Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace display {

namespace {

// The panels' share of the output, from the window manager's work area of
// the current desktop; none where there is no work area or it makes no sense
// for this output (a work area spanning several monitors, say).
QMargins workAreaInsets(Display *display, QRect output)
{
    const Window root = DefaultRootWindow(display);
    const auto cardinals = [&](const char *name) {
        std::vector<long> values;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        const Atom atom = XInternAtom(display, name, True);
        if (atom != 0
            && XGetWindowProperty(display, root, atom, 0, 1024, False, XA_CARDINAL, &type, &format,
                                  &count, &after, &data) == Success
            && data && format == 32) {
            const long *longs = reinterpret_cast<const long *>(data);
            values.assign(longs, longs + count);
        }
        if (data)
            XFree(data);
        return values;
    };
    const std::vector<long> area = cardinals("_NET_WORKAREA");
    const std::vector<long> current = cardinals("_NET_CURRENT_DESKTOP");
    const std::size_t desktop = current.empty() ? 0 : std::size_t(current.front());
    if (area.size() < 4 * (desktop + 1))
        return {};
    const QRect work{int(area[4 * desktop]), int(area[4 * desktop + 1]), int(area[4 * desktop + 2]),
                     int(area[4 * desktop + 3])};
    const QRect inside = work.intersected(output);
    if (inside.width() < output.width() / 2 || inside.height() < output.height() / 2)
        return {};
    return {inside.left() - output.left(), inside.top() - output.top(), output.right() - inside.right(),
            output.bottom() - inside.bottom()};
}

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

std::string variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

} // namespace

StartDisplay::StartDisplay(int argc, char **argv)
{
    // Only a real X display is opened and shared; other platforms are Qt's
    // own business.
    if (app::firstPlatform(argc, argv, std::getenv("QT_QPA_PLATFORM"), std::getenv("XDG_SESSION_TYPE"),
                           variable("XDG_CURRENT_DESKTOP") + ":" + variable("XDG_SESSION_DESKTOP"))
        != "xcb")
        return;
    m_name = app::x11DisplayName(argc, argv, std::getenv("DISPLAY"));
    m_connection = XOpenDisplay(m_name.empty() ? nullptr : m_name.c_str());
    if (!m_connection) {
        if (m_name.empty())
            std::fprintf(stderr, "ohmlab: cannot open a display: DISPLAY is not set\n");
        else
            std::fprintf(stderr, "ohmlab: cannot open display %s\n", m_name.c_str());
        m_usable = false;
    }
}

StartDisplay::~StartDisplay() { close(); }

void StartDisplay::close()
{
    if (m_connection)
        XCloseDisplay(m_connection);
    m_connection = nullptr;
}

std::optional<ScreenReading> StartDisplay::read(ScreenSize labMode) const
{
    Display *display = m_connection;
    if (!display)
        return std::nullopt;
    // A request the server refuses must not end the program.
    x11::ErrorTrap trap(display);
    ScreenReading reading;
    const char *resources = XResourceManagerString(display);
    reading.xftDpi = resources ? xftDpi(resources) : 0;

    // The backend that will switch the mode tells the output it will switch;
    // it gives none where it will not switch (Xwayland, no RandR 1.2).
    const std::unique_ptr<DisplayMode> mode = x11::createX11DisplayMode(display);
    const int screen = DefaultScreen(display);
    QRect output(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
    if (mode) {
        const ScreenSize now = mode->screenSize();
        output.setSize({now.width, now.height});
        if (const auto out = x11::switchedOutput(*mode, labMode.width, labMode.height)) {
            output = QRect(out->area.x, out->area.y, int(out->area.width), int(out->area.height));
            reading.offersLabMode = out->offersSize;
        }
    }
    reading.screenNow = output.size();
    reading.insets = workAreaInsets(display, output);
    return reading;
}

void StartDisplay::raise(unsigned long window) const
{
    if (m_connection)
        raiseWindow(m_connection, window);
}

} // namespace display
