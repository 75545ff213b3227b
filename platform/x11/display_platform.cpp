#include "platform/display_mode.h"
#include "platform/xrandr/display_mode_x11.h"

#include <QGuiApplication>
#include <QString>
#include <QtGui/qguiapplication_platform.h>

namespace display {

std::unique_ptr<DisplayMode> createPlatformDisplayMode()
{
    // Only the display Qt itself draws on is switched: a test run on the
    // offscreen platform must leave the real one alone.
    if (qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Qt's own connection where it has one; a Qt built without Xlib
        // has none, and the backend then opens its own to the same server.
        const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (std::unique_ptr<DisplayMode> mode = x11::createX11DisplayMode(x11 ? x11->display() : nullptr))
            return mode;
    }
    return createFixedDisplayMode();
}

std::unique_ptr<DisplayMode> openDisplayMode(const std::string &displayName)
{
    return x11::openX11DisplayMode(displayName);
}

void exitQuietlyOnBrokenConnection() { x11::exitQuietlyOnBrokenConnection(); }

} // namespace display
