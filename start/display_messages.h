#pragma once

// What the start says on stderr about the display, in the language --help
// speaks (see englishMessages).

#include <string>

namespace app {

// The display named `name` cannot be opened; empty: none is named (DISPLAY
// unset). One line, ending in a line feed.
std::string cannotOpenDisplayText(bool english, const std::string &name);

} // namespace app
