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
    const bool atThatSize = mode->screenSize() == saved.size;
    mode->restore(saved);
    if (!mode->shows(saved)) {
        std::fprintf(stderr, "ohmlab-restore: %ux%u could not be set again\n", unsigned(saved.size.width),
                     unsigned(saved.size.height));
        return static_cast<int>(app::GuardianOutcome::Unreachable);
    }
    // A mode in place of one that is gone the backend has named already.
    if (mode->screenSize() == saved.size)
        std::fprintf(stderr, atThatSize ? "ohmlab-restore: %ux%u shown already\n" : "ohmlab-restore: %ux%u set again\n",
                     unsigned(saved.size.width), unsigned(saved.size.height));
    return static_cast<int>(app::GuardianOutcome::Restored);
}
