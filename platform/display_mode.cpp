/*
 * Supplies display backends that stand in for the platform's own or wrap it, each handed out as a
 * DisplayMode by a factory function at the end. One reports a size and ignores changes, one reads
 * the size through a backend it owns, and one forwards to a backend made on demand. Operations a
 * class does not override fall to the base, where switches() is false and restore() ends in
 * setSize().
 */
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
        // Without an application object or a screen, the size is 0 x 0.
        const QScreen *screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
        if (!screen)
            return {};
        // In device pixels, as the other backends report it.
        const QSize size = screen->size() * screen->devicePixelRatio();
        // A 1280 x 720 screen at ratio 1.5 gives 1920 x 1080.
        return {static_cast<quint16>(size.width()), static_cast<quint16>(size.height())};
    }

    void setSize(quint16, quint16) override {}
};

class KeptDisplayMode final : public DisplayMode {
public:
    // Takes ownership; must not be null, as screenSize() dereferences it unchecked.
    explicit KeptDisplayMode(std::unique_ptr<DisplayMode> platform) : m_platform(std::move(platform)) {}
    ScreenSize screenSize() const override { return m_platform->screenSize(); }
    void setSize(std::uint16_t, std::uint16_t) override {}

private:
    std::unique_ptr<DisplayMode> m_platform;
};

class DeferredDisplayMode final : public DisplayMode {
public:
    ScreenSize screenSize() const override { return backend().screenSize(); }
    void setSize(std::uint16_t width, std::uint16_t height) override { backend().setSize(width, height); }
    bool switches(std::uint16_t width, std::uint16_t height) const override
    {
        return backend().switches(width, height);
    }
    // Forwarded because the base version would lose the refresh rate and id.
    Mode currentMode() const override { return backend().currentMode(); }
    void restore(const Mode &mode) override { backend().restore(mode); }

private:
    DisplayMode &backend() const
    {
        // Tested on each call until a backend exists; a setSize() before then is dropped, not
        // replayed.
        if (!m_platform && qGuiApp)
            m_platform = createPlatformDisplayMode();
        return m_platform ? *m_platform : m_fixed;
    }

    // Mutable because const queries may create the backend.
    mutable FixedDisplayMode m_fixed;
    mutable std::unique_ptr<DisplayMode> m_platform;
};

} // namespace

std::unique_ptr<DisplayMode> createDeferredPlatformDisplayMode() { return std::make_unique<DeferredDisplayMode>(); }

std::unique_ptr<DisplayMode> createKeptDisplayMode(std::unique_ptr<DisplayMode> platform)
{
    return std::make_unique<KeptDisplayMode>(std::move(platform));
}

std::unique_ptr<DisplayMode> createFixedDisplayMode() { return std::make_unique<FixedDisplayMode>(); }

} // namespace display
