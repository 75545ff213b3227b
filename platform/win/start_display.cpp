#include "platform/start_display.h"

// The toolkit reads the Windows screen itself, and there is no lock yet:
// nothing to settle before it starts.

namespace display {

struct PlatformScreen {};
struct StartDisplay::Platform {};

StartDisplay::StartDisplay(int, char **) {}
StartDisplay::~StartDisplay() = default;
void StartDisplay::toolkitStarted(const std::string &) {}
int StartDisplay::lockFd() const { return -1; }
std::optional<ScreenReading> StartDisplay::read(ScreenSize) const { return std::nullopt; }
std::unique_ptr<DisplayMode> StartDisplay::displayMode(const std::optional<ScreenReading> &)
{
    return createDeferredPlatformDisplayMode();
}
void StartDisplay::close() {}
void StartDisplay::windowShown(unsigned long) {}

} // namespace display
