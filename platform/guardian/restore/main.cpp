// ohmlab-restore: what the guardian becomes once the lab has died without
// setting the display back.

#include "platform/xrandr/display_mode_x11.h"
#include "platform/guardian.h"

#include <cstdio>

int main(int argc, char **argv)
{
    display::Mode saved;
    std::string displayName;
    if (!app::readGuardianArguments(argc, argv, saved, displayName))
        return static_cast<int>(app::GuardianOutcome::BadCall);
    const auto mode = display::x11::openX11DisplayMode(displayName);
    if (!mode) {
        std::fprintf(stderr, "ohmlab-restore: cannot reach display %s\n", displayName.c_str());
        return static_cast<int>(app::GuardianOutcome::Unreachable);
    }
    mode->restore(saved);
    return static_cast<int>(app::GuardianOutcome::Restored);
}
