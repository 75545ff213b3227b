/*
 * Reads the display's modes from the system's records and changes its size, either to a bare width
 * and height or back to a saved Mode. The saved id is the place in the system's list plus one, so
 * zero names no entry. shownMode() makes such a Mode, modeToRestore() looks for it in a freshly
 * read list, and restoreMode() applies what was found or falls back to the size alone.
 */
#include "platform/win/display_mode_win.h"

#include "platform/win/windows_api.h"

#include <cstring>

// The request has this exact layout; a header that packs it otherwise would
// send the system a record it reads differently.
static_assert(sizeof(DEVMODEA) == display::win::kModeRecordSize, "DEVMODEA must be 156 bytes");
static_assert((DM_PELSWIDTH | DM_PELSHEIGHT) == 0x180000, "width and height flags");

namespace display::win {

namespace {

// The system tells by dmSize which form of the record it was handed, so it must be set before any
// call.
DEVMODEA emptyRecord()
{
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof mode);
    mode.dmSize = sizeof(DEVMODEA);
    return mode;
}

std::optional<DEVMODEA> listed(DWORD number)
{
    DEVMODEA mode = emptyRecord();
    if (!EnumDisplaySettingsA(nullptr, number, &mode))
        return std::nullopt;
    return mode;
}

ListedMode fromRecord(const DEVMODEA &mode)
{
    return {mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel, mode.dmDisplayFrequency};
}

// Unsigned values would wrap if the larger were taken from the smaller; 59000 and 60000 give 1000
// either way round.
std::uint32_t distance(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : b - a; }

} // namespace

Size primaryScreenSize()
{
    return {static_cast<std::uint16_t>(GetSystemMetrics(SM_CXSCREEN)),
            static_cast<std::uint16_t>(GetSystemMetrics(SM_CYSCREEN))};
}

std::array<unsigned char, kModeRecordSize> sizeRequest(std::uint16_t width, std::uint16_t height)
{
    DEVMODEA mode = emptyRecord();
    // Only members flagged here count in the request; depth and refresh rate are left to the
    // system.
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    std::array<unsigned char, kModeRecordSize> bytes;
    std::memcpy(bytes.data(), &mode, sizeof mode);
    return bytes;
}

void changeDisplaySize(std::uint16_t width, std::uint16_t height)
{
    const Size now = primaryScreenSize();
    if (now.width == width && now.height == height)
        return;
    const auto bytes = sizeRequest(width, height);
    DEVMODEA mode;
    std::memcpy(&mode, bytes.data(), sizeof mode);
    // Flags 0: a dynamic change of the current mode.
    ChangeDisplaySettingsA(&mode, 0);
}

std::vector<ListedMode> listedModes()
{
    std::vector<ListedMode> modes;
    // Places in the vector must equal the system's numbers, since restoreMode() fetches the full
    // record again by place: skip or reorder nothing here.
    for (DWORD number = 0;; ++number) {
        const std::optional<DEVMODEA> mode = listed(number);
        if (!mode)
            break;
        modes.push_back(fromRecord(*mode));
    }
    return modes;
}

std::uint32_t shownBitsPerPel()
{
    const std::optional<DEVMODEA> now = listed(ENUM_CURRENT_SETTINGS);
    return now ? now->dmBitsPerPel : 0;
}

Mode shownMode()
{
    const std::optional<DEVMODEA> now = listed(ENUM_CURRENT_SETTINGS);
    if (!now) {
        const Size size = primaryScreenSize();
        return {{size.width, size.height}};
    }
    Mode mode{{static_cast<std::uint16_t>(now->dmPelsWidth), static_cast<std::uint16_t>(now->dmPelsHeight)},
              now->dmDisplayFrequency * 1000u};
    const ListedMode shown = fromRecord(*now);
    const std::vector<ListedMode> modes = listedModes();
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const ListedMode &m = modes[i];
        // Modes alike in these four values cannot be told apart here; the first one gives the id.
        if (m.width == shown.width && m.height == shown.height && m.bitsPerPel == shown.bitsPerPel
            && m.frequencyHz == shown.frequencyHz) {
            mode.id = i + 1;
            break;
        }
    }
    return mode;
}

std::optional<std::size_t> modeToRestore(const std::vector<ListedMode> &modes, const Mode &saved,
                                         std::uint32_t bitsPerPel)
{
    const auto sameSize = [&](const ListedMode &m) {
        return m.width == saved.size.width && m.height == saved.size.height;
    };
    // The list may have changed since the mode was saved, so its place counts only while size and
    // rate still agree.
    if (saved.id >= 1 && saved.id <= modes.size()) {
        const ListedMode &m = modes[saved.id - 1];
        if (sameSize(m) && m.frequencyHz * 1000u == saved.refreshMilliHz)
            return saved.id - 1;
    }
    std::optional<std::size_t> best;
    bool bestAtDepth = false;
    std::uint32_t bestDistance = 0;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const ListedMode &m = modes[i];
        if (!sameSize(m))
            continue;
        const bool atDepth = m.bitsPerPel == bitsPerPel;
        const std::uint32_t d = distance(m.frequencyHz * 1000u, saved.refreshMilliHz);
        // Depth outranks rate, and a tie keeps the earlier entry. For 60000 saved and 32 bits now,
        // 16-bit 60 Hz loses to 32-bit 75 Hz (off by 15000), which loses to 32-bit 59 Hz (off by
        // 1000).
        if (!best || (atDepth && !bestAtDepth) || (atDepth == bestAtDepth && d < bestDistance)) {
            best = i;
            bestAtDepth = atDepth;
            bestDistance = d;
        }
    }
    return best;
}

bool restoreMode(const Mode &saved)
{
    // The search goes by the depth shown now; where that cannot be read it is 0, and nearness in
    // rate decides among ordinary entries.
    const std::optional<std::size_t> place = modeToRestore(listedModes(), saved, shownBitsPerPel());
    std::optional<DEVMODEA> mode = place ? listed(static_cast<DWORD>(*place)) : std::nullopt;
    if (!mode) {
        DEVMODEA size = emptyRecord();
        const auto bytes = sizeRequest(saved.size.width, saved.size.height);
        std::memcpy(&size, bytes.data(), sizeof size);
        mode = size;
    } else {
        mode->dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL | DM_DISPLAYFREQUENCY | DM_DISPLAYFLAGS;
    }
    return ChangeDisplaySettingsA(&*mode, 0) == DISP_CHANGE_SUCCESSFUL;
}

bool offersSize(std::uint16_t width, std::uint16_t height)
{
    for (const ListedMode &m : listedModes()) {
        if (m.width == width && m.height == height)
            return true;
    }
    return false;
}

} // namespace display::win
