/*
 * Builds the one line for stderr when a display cannot be opened; an empty name selects the text
 * about an unset DISPLAY.
 */
#include "start/display_messages.h"

namespace app {

std::string cannotOpenDisplayText(bool english, const std::string &name)
{
    if (name.empty())
        return english ? "ohmlab: cannot open a display: DISPLAY is not set\n"
                       : "ohmlab: не удаётся открыть дисплей: переменная DISPLAY не задана\n";
    return (english ? "ohmlab: cannot open display " : "ohmlab: не удаётся открыть дисплей ") + name + "\n";
}

} // namespace app
