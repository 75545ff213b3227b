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
#include <vector>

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

// What the server says of its screen, in plain values: read once before the
// window (on a connection of its own), it is handed on to the backend on the
// toolkit's connection, which then switches by it without asking again.
struct ScreenState {
    bool xwayland = false;      // a switch there does nothing useful
    int randrMajor = 0;         // 0.0: no RandR
    int randrMinor = 0;
    Extent root;                // the X screen as it is now
    Extent minScreen;           // the sizes the server can make it
    Extent maxScreen;
    unsigned long configTimestamp = 0; // the server's, for a switch by these values

    // The output the lab switches (see createX11DisplayMode) and its CRTC.
    struct Output {
        unsigned long output = 0;
        unsigned long crtc = 0;
        CrtcArea area;           // where the CRTC shows, rotation applied
        unsigned long mode = 0;  // the mode it shows
        double refresh = 0.0;    // of that mode, Hz
        unsigned short rotation = 1;
        std::vector<unsigned long> crtcOutputs; // every output on that CRTC
        std::vector<ModeChoice> modes;          // the output's, in its order
    };
    std::optional<Output> switched; // none where no output shows anything
    std::vector<CrtcArea> others;   // what the other CRTCs show
};

// True when the backend switches on a server in this state: RandR 1.2 or
// later, and not Xwayland.
bool canSwitch(const ScreenState &state);

// A switch the server can make: the mode for the switched output's CRTC and
// the screen that then holds every monitor.
struct SwitchPlan {
    unsigned long mode = 0;
    Extent newScreen;
    friend bool operator==(const SwitchPlan &, const SwitchPlan &) = default;
};

// Empty when nothing would change: no mode of that size, the mode shown
// already, or a screen the server cannot make. A mode of that size comes at
// the refresh rate shown now, or, given `wanted`, as `wanted` itself: the
// same mode where it is still offered, else its nearest rate.
std::optional<SwitchPlan> planSwitch(const ScreenState &state, unsigned width, unsigned height,
                                     const Mode *wanted = nullptr);

// The mode shown, as the backend reports it: the switched output's, or the
// whole screen's size where none shows anything.
Mode shownMode(const ScreenState &state);

// The state after `plan` for width x height was carried out.
ScreenState afterSwitch(ScreenState state, const SwitchPlan &plan, unsigned width, unsigned height);

// Reads the state on this connection: the XWAYLAND extension, RandR's
// version, the screen resources as they are (without making the server probe
// its outputs), the switched output and its CRTC, and only those other CRTCs
// that show a monitor. Not Xwayland and no RandR 1.2: nothing more is read.
ScreenState readScreenState(Display *display);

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
// Given `state` (read before, see readScreenState), the backend takes it for
// what the server says, and its first switch is made by it.
std::unique_ptr<DisplayMode> createX11DisplayMode(Display *display);
std::unique_ptr<DisplayMode> createX11DisplayMode(Display *display, const ScreenState &state);

// What an XRandR backend made with a state takes the screen to be without
// asking: the state given until its first switch, then the state that
// switch made, until the next; nothing once it asks the server again (after
// a refused switch, after a restore), or for another backend.
std::optional<ScreenState> knownState(const DisplayMode &mode);

// An XRandR backend goes on on `display`, another connection to the same
// server, which stays its owner's; what it takes the screen to be stays.
// False, and nothing changed, for another backend or no connection.
bool useConnection(DisplayMode &mode, Display *display);

// The output that an XRandR backend (one made by the functions above) switches,
// as it is now: where it shows, and whether it offers a mode of width x height
// (turned as its CRTC is turned). Nothing for another backend, or when no
// output shows anything.
struct SwitchedOutput {
    CrtcArea area;
    bool offersSize = false;
};
std::optional<SwitchedOutput> switchedOutput(const DisplayMode &mode, unsigned width, unsigned height);
std::optional<SwitchedOutput> switchedOutput(const ScreenState &state, unsigned width, unsigned height);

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
    // The same without waiting: errors the server has sent back so far, as
    // Xlib has read them (it reads every one before a request's reply).
    int caught() const { return caught_; }

private:
    friend class ErrorTrapHandler;

    Display *display_;
    int caught_ = 0;
    ErrorTrap *outer_; // the trap that was innermost before this one
};

} // namespace display::x11
