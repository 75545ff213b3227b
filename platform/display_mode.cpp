#include "platform/display_mode.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>

#if defined(Q_OS_WIN)
#include "platform/win/display_mode_win.h"
#elif defined(OHM_HAVE_X11)
#include "platform/x11/display_mode_x11.h"
#include <QtGui/qguiapplication_platform.h>
#endif

namespace display {

namespace {

// Where the display cannot be switched: the size is only reported.
class FixedDisplayMode final : public DisplayMode {
public:
    ScreenSize screenSize() const override
    {
        const QScreen *screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
        if (!screen)
            return {};
        // In device pixels, as the other backends report it.
        const QSize size = screen->size() * screen->devicePixelRatio();
        return {static_cast<quint16>(size.width()), static_cast<quint16>(size.height())};
    }

    void setSize(quint16, quint16) override {}
};

#if defined(Q_OS_WIN)
class WindowsDisplayMode final : public DisplayMode {
public:
    ScreenSize screenSize() const override
    {
        const win::Size size = win::primaryScreenSize();
        return {size.width, size.height};
    }

    void setSize(quint16 width, quint16 height) override { win::changeDisplaySize(width, height); }
};
#endif

} // namespace

std::unique_ptr<DisplayMode> createPlatformDisplayMode()
{
    // Only the display Qt itself draws on is switched: a test run on the
    // offscreen platform must leave the real one alone.
    const QString platform = qGuiApp ? QGuiApplication::platformName() : QString();
#if defined(Q_OS_WIN)
    if (platform == QLatin1String("windows"))
        return std::make_unique<WindowsDisplayMode>();
#elif defined(OHM_HAVE_X11)
    if (platform == QLatin1String("xcb")) {
        // Qt's own connection where it has one; a Qt built without Xlib
        // has none, and the backend then opens its own to the same server.
        const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        std::unique_ptr<DisplayMode> mode = x11::createX11DisplayMode(x11 ? x11->display() : nullptr);
        if (mode)
            return mode;
    }
#endif
    return std::make_unique<FixedDisplayMode>();
}

} // namespace display
