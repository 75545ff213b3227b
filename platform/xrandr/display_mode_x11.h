#pragma once

// The XRandR backend and the rules it follows. Kept free of Xlib's headers:
// their macros (None, Bool, Status, ...) clash with Qt's, so only the files
// that talk to the server include them.

#include "platform/display_mode.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

typedef struct _XDisplay Display;

namespace display::x11 {

// One mode an output can show.
struct ModeChoice {
    unsigned long id = 0;
    unsigned width = 0;
    unsigned height = 0;
    double refresh = 0.0; // Hz
};

// Vertical refresh of a mode from its timings; 0 when the timings are empty.
double refreshRate(unsigned long dotClock, unsigned hTotal, unsigned vTotal,
                   bool interlace, bool doubleScan);

// The mode of exactly width x height whose refresh is nearest to
// currentRefresh; on a tie the earlier one, the output lists its modes in
// order of preference. Empty when no mode has that size.
std::optional<std::size_t> pickMode(std::span<const ModeChoice> modes, unsigned width,
                                    unsigned height, double currentRefresh);

// Where an active CRTC shows on the screen, rotation already applied.
struct CrtcArea {
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
};

struct Extent {
    unsigned width = 0;
    unsigned height = 0;
    friend bool operator==(const Extent &, const Extent &) = default;
};

// The smallest screen that holds every area, its top-left corner at the
// origin. Areas placed at negative positions count from the origin.
Extent screenExtent(std::span<const CrtcArea> areas);

// Physical length for a new pixel count, at the density the screen has now;
// 96 dpi where the server reports no physical size.
int millimetres(unsigned pixels, unsigned referencePixels, int referenceMm);

// The X screen's size as the server has it now (Xlib's DisplayWidth is the
// size at connection time, and Qt's connection never brings it up to date).
std::optional<Extent> rootSize(Display *display);

// True for the names Xwayland gives its outputs (XWAYLAND0, XWAYLAND1, ...).
bool isXwaylandOutputName(std::string_view name);

// True when the server is Xwayland, as the server itself tells: its XWAYLAND
// extension, or outputs named as Xwayland names them. A mode switch there
// does nothing useful and can break the session. The environment proves
// nothing: Qt falls back to X11 when WAYLAND_DISPLAY names no compositor.
bool isXwayland(Display *display);

// The XRandR backend on this connection, or nothing when the server is
// Xwayland or offers no RandR 1.2. Given no connection, it opens one of its
// own to the server DISPLAY names and closes it when it ends; a connection it
// is given stays its owner's and must stay open while the backend is used.
std::unique_ptr<DisplayMode> createX11DisplayMode(Display *display);

// The output that an XRandR backend (one made by the functions above) switches,
// as it is now: where it shows, and whether it offers a mode of width x height
// (turned as its CRTC is turned). Nothing for another backend, or when no
// output shows anything.
struct SwitchedOutput {
    CrtcArea area;
    bool offersSize = false;
};
std::optional<SwitchedOutput> switchedOutput(const DisplayMode &mode, unsigned width, unsigned height);

// The XRandR backend on a connection of its own to the named display (the
// one DISPLAY names when empty); nothing when it cannot be opened or used.
std::unique_ptr<DisplayMode> openX11DisplayMode(const std::string &displayName);

// From now on, a connection that breaks ends the process at once, quietly,
// instead of through exit(): for work done while the program is already
// exiting.
void exitQuietlyOnBrokenConnection();

// Catches the X errors caused on one connection for as long as it lives, so
// that a rejected request is reported here instead of ending the process;
// errors on other connections go on to the handler that was there before.
// The handler that was there before comes back when the last trap ends.
// Not thread-safe: traps belong to the GUI thread.
class ErrorTrap {
public:
    explicit ErrorTrap(Display *display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap &) = delete;
    ErrorTrap &operator=(const ErrorTrap &) = delete;

    // Waits until the server has handled every request sent so far; returns
    // the code of the first error caught since the trap was set, 0 if none.
    int sync();

private:
    friend class ErrorTrapHandler;

    Display *display_;
    int caught_ = 0;
    ErrorTrap *outer_; // the trap that was innermost before this one
};

} // namespace display::x11
