#include "platform/start_display.h"

#include "platform/win/single_instance_win.h"

#include <cstdint>

// The toolkit reads the Windows screen itself: what is settled before it
// starts is that this is the only copy of the lab in the session.

namespace display {

struct PlatformScreen {};

struct StartDisplay::Platform {
    win::SessionLock lock{win::sessionLockName()};
};

namespace {
// How long a second copy waits for the first one's window to show.
constexpr unsigned long kHoldersWindowWaitMs = 3000;
} // namespace

StartDisplay::StartDisplay(int, char **) : m_platform(std::make_unique<Platform>())
{
    if (m_platform->lock.held())
        return;
    // Another copy runs: its window comes to the front, and this one ends
    // without touching the display.
    if (const std::optional<void *> window = m_platform->lock.holdersWindow(kHoldersWindowWaitMs))
        win::bringToFront(*window);
    m_exitStatus = 0;
}

StartDisplay::~StartDisplay() = default;
void StartDisplay::toolkitStarted(const std::string &) {}

int StartDisplay::lockFd() const
{
    // A kernel handle fits in 32 bits: Windows keeps them so for 32-bit
    // programs.
    void *handle = m_platform ? m_platform->lock.handle() : nullptr;
    return handle ? static_cast<int>(reinterpret_cast<std::intptr_t>(handle)) : -1;
}

std::optional<ScreenReading> StartDisplay::read(ScreenSize, bool) const { return std::nullopt; }
std::unique_ptr<DisplayMode> StartDisplay::displayMode(const std::optional<ScreenReading> &)
{
    return createDeferredPlatformDisplayMode();
}
void StartDisplay::close() {}

void StartDisplay::windowShown(unsigned long window)
{
    // A window handle fits in 32 bits, as a kernel handle does.
    if (m_platform)
        m_platform->lock.publishWindow(reinterpret_cast<void *>(static_cast<std::intptr_t>(static_cast<long>(window))));
}

} // namespace display
