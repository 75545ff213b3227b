#pragma once

// The Windows display calls, kept free of Qt so that they can be checked
// and tested with a cross compiler that has no Qt (under Wine, too). The
// guardian, the same program started again, restores through them.

#include "platform/display_mode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace display::win {

struct Size {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

// The primary monitor's width and height (SM_CXSCREEN, SM_CYSCREEN), cut to
// 16 bits.
Size primaryScreenSize();

// The DEVMODEA record that asks for width x height and nothing else, as the
// bytes handed to the system.
inline constexpr std::size_t kModeRecordSize = 156;
std::array<unsigned char, kModeRecordSize> sizeRequest(std::uint16_t width, std::uint16_t height);

// Asks for width x height on the current display with that record, for this
// session only (not written to the stored settings); whether the change
// worked is not examined. Depth and refresh rate are not requested, so the
// system keeps them where it can; where the size is the one shown, nothing
// is asked, so that its rate is never changed for nothing.
void changeDisplaySize(std::uint16_t width, std::uint16_t height);

// One mode the display offers, as the system lists it.
struct ListedMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPel = 0;
    std::uint32_t frequencyHz = 0; // 0 or 1: the hardware's default
};

// The modes the primary display lists (EnumDisplaySettings), in its order.
std::vector<ListedMode> listedModes();

// The mode shown now, saved whole: size, rate (mHz) and, as its id, one
// more than its place in listedModes() (0 where it is not listed). The
// depth it has goes with that place.
Mode shownMode();
// The depth shown now (bits per pixel).
std::uint32_t shownBitsPerPel();

// The place in `modes` that shows `saved` again: the very mode its id names
// where it is still that size at that rate; else the one of its size, at
// the depth `bitsPerPel`, whose rate is nearest to it (the earlier on a tie,
// the system lists its modes in its order of preference); else of its size
// at any depth. Empty where no mode has that size.
std::optional<std::size_t> modeToRestore(const std::vector<ListedMode> &modes, const Mode &saved,
                                         std::uint32_t bitsPerPel);

// Shows `saved` again with the whole listed record (depth, rate and flags
// included); where none of its size is listed, its size alone is asked
// for. False where the system refuses.
bool restoreMode(const Mode &saved);

// That the display lists a mode of this size.
bool offersSize(std::uint16_t width, std::uint16_t height);

} // namespace display::win
