#include "platform/window_manager.h"

#include "platform/desktop_values.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace display {

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t out = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return out;
}

// The one window a WINDOW property names; none where it is unset, of another
// type or length, or the window does not exist (the error comes back here,
// not to a handler).
std::optional<std::uint32_t> namedWindow(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    xcb_generic_error_t *error = nullptr;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1), &error);
    std::free(error);
    std::optional<std::uint32_t> out;
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        out = *static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return out;
}

} // namespace

bool windowManagerRuns()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true; // not X11: the platform's windows are framed
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem)
        return false;
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;
    const std::optional<std::uint32_t> onRoot = namedWindow(connection, screens.data->root, check);
    const std::optional<std::uint32_t> onNamed = onRoot ? namedWindow(connection, *onRoot, check) : std::nullopt;
    return app::windowManagerLive(onRoot, onNamed);
}

} // namespace display
