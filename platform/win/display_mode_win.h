#pragma once

// The Windows display calls, kept free of Qt so that they can be checked
// with a cross compiler that has no Qt.

#include <cstdint>

namespace display::win {

struct Size {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

// The primary monitor's width and height (SM_CXSCREEN, SM_CYSCREEN), cut to
// 16 bits.
Size primaryScreenSize();

// Asks for width x height on the current display, for this session only
// (not written to the stored settings). Depth and refresh rate are not
// requested, so they stay; whether the change worked is not examined.
void changeDisplaySize(std::uint16_t width, std::uint16_t height);

} // namespace display::win
