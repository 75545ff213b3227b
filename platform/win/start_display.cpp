#include "platform/start_display.h"

#include "platform/single_instance.h"

// The toolkit reads the Windows screen itself, and there is no lock yet:
// nothing to settle before it starts.

namespace display {

StartDisplay::StartDisplay(int, char **) {}
StartDisplay::~StartDisplay() = default;
void StartDisplay::toolkitStarted(const std::string &) {}
int StartDisplay::lockFd() const { return -1; }
std::optional<ScreenReading> StartDisplay::read(ScreenSize) const { return std::nullopt; }
std::shared_ptr<const x11::ScreenState> StartDisplay::switchMode(GuardedDisplayMode &, ScreenSize,
                                                                const ScreenReading &reading)
{
    return reading.x11;
}
void StartDisplay::close() {}
void StartDisplay::windowShown(unsigned long) {}
void StartDisplay::checkX11() {}

} // namespace display
