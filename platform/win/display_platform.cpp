#include "platform/display_mode.h"
#include "platform/win/display_mode_win.h"

#include <QGuiApplication>
#include <QString>

namespace display {

namespace {

class WindowsDisplayMode final : public DisplayMode {
public:
    ScreenSize screenSize() const override
    {
        const win::Size size = win::primaryScreenSize();
        return {size.width, size.height};
    }

    void setSize(quint16 width, quint16 height) override { win::changeDisplaySize(width, height); }

    bool switches(std::uint16_t width, std::uint16_t height) const override
    {
        const win::Size now = win::primaryScreenSize();
        return (now.width != width || now.height != height) && win::offersSize(width, height);
    }

    Mode currentMode() const override { return win::shownMode(); }

    void restore(const Mode &mode) override { win::restoreMode(mode); }
};

} // namespace

std::unique_ptr<DisplayMode> createPlatformDisplayMode()
{
    // Only the display Qt itself draws on is switched: a test run on the
    // offscreen platform must leave the real one alone.
    if (qGuiApp && QGuiApplication::platformName() == QLatin1String("windows"))
        return std::make_unique<WindowsDisplayMode>();
    return createFixedDisplayMode();
}

// The system call needs no connection: the mode can be set back from
// anywhere, at exit too.
std::unique_ptr<DisplayMode> openDisplayMode(const std::string &) { return std::make_unique<WindowsDisplayMode>(); }

void exitQuietlyOnBrokenConnection() {}

} // namespace display
