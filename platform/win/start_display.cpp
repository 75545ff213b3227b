#include "platform/start_display.h"

// The toolkit reads the Windows screen itself: nothing to open before it.

namespace display {

StartDisplay::StartDisplay(int, char **) {}
StartDisplay::~StartDisplay() = default;
std::optional<ScreenReading> StartDisplay::read(ScreenSize) const { return std::nullopt; }
void StartDisplay::raise(unsigned long) const {}
void StartDisplay::close() {}

} // namespace display
