#include "platform/win/display_mode_win.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstring>

// The request has this exact layout; a header that packs it otherwise would
// send the system a record it reads differently.
static_assert(sizeof(DEVMODEA) == 156, "DEVMODEA must be 156 bytes");
static_assert((DM_PELSWIDTH | DM_PELSHEIGHT) == 0x180000, "width and height flags");

namespace display::win {

Size primaryScreenSize()
{
    return {static_cast<std::uint16_t>(GetSystemMetrics(SM_CXSCREEN)),
            static_cast<std::uint16_t>(GetSystemMetrics(SM_CYSCREEN))};
}

void changeDisplaySize(std::uint16_t width, std::uint16_t height)
{
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof mode);
    mode.dmSize = sizeof(DEVMODEA);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    // Flags 0: a dynamic change of the current mode.
    ChangeDisplaySettingsA(&mode, 0);
}

} // namespace display::win
