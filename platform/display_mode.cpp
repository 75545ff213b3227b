#include "platform/display_mode.h"

#include <QGuiApplication>
#include <QScreen>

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

} // namespace

std::unique_ptr<DisplayMode> createFixedDisplayMode() { return std::make_unique<FixedDisplayMode>(); }

} // namespace display
