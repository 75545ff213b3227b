#include "platform/xrandr/display_mode_x11.h"

#include <algorithm>
#include <vector>

#include <unistd.h>

// After Qt: Xlib's macros must not reach Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace display::x11 {

namespace {
// Half away from zero, as lround; written out so that the guardian, which
// sits through the whole lesson, needs no maths library loaded for it.
long rounded(double x)
{
    return x < 0 ? -static_cast<long>(-x + 0.5) : static_cast<long>(x + 0.5);
}
} // namespace

double refreshRate(unsigned long dotClock, unsigned hTotal, unsigned vTotal, bool interlace,
                   bool doubleScan)
{
    if (dotClock == 0 || hTotal == 0 || vTotal == 0)
        return 0.0;
    double lines = vTotal;
    // An interlaced frame is two fields; a double-scanned line is sent twice.
    if (interlace)
        lines /= 2.0;
    if (doubleScan)
        lines *= 2.0;
    return static_cast<double>(dotClock) / (static_cast<double>(hTotal) * lines);
}

std::optional<std::size_t> pickMode(std::span<const ModeChoice> modes, unsigned width,
                                    unsigned height, double currentRefresh)
{
    std::optional<std::size_t> best;
    double bestDistance = 0.0;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const ModeChoice &mode = modes[i];
        if (mode.width != width || mode.height != height)
            continue;
        const double distance = mode.refresh > currentRefresh ? mode.refresh - currentRefresh : currentRefresh - mode.refresh;
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

Extent screenExtent(std::span<const CrtcArea> areas)
{
    Extent extent;
    for (const CrtcArea &area : areas) {
        const long right = std::max(0L, static_cast<long>(area.x) + static_cast<long>(area.width));
        const long bottom = std::max(0L, static_cast<long>(area.y) + static_cast<long>(area.height));
        extent.width = std::max(extent.width, static_cast<unsigned>(right));
        extent.height = std::max(extent.height, static_cast<unsigned>(bottom));
    }
    return extent;
}

int millimetres(unsigned pixels, unsigned referencePixels, int referenceMm)
{
    if (referencePixels == 0 || referenceMm <= 0)
        return static_cast<int>(rounded(pixels * 25.4 / 96.0));
    return static_cast<int>(rounded(static_cast<double>(pixels) * referenceMm / referencePixels));
}

// ---- error trap ------------------------------------------------------------

namespace {
ErrorTrap *innermostTrap = nullptr;
XErrorHandler handlerBeforeTraps = nullptr;
} // namespace

class ErrorTrapHandler {
public:
    static int handle(Display *display, XErrorEvent *event)
    {
        for (ErrorTrap *trap = innermostTrap; trap; trap = trap->outer_) {
            if (trap->display_ == display) {
                if (trap->caught_ == 0)
                    trap->caught_ = event->error_code;
                return 0;
            }
        }
        return handlerBeforeTraps ? handlerBeforeTraps(display, event) : 0;
    }
};

ErrorTrap::ErrorTrap(Display *display) : display_(display), outer_(innermostTrap)
{
    // Errors of earlier requests belong to whoever sent them.
    XSync(display_, False);
    if (!outer_)
        handlerBeforeTraps = XSetErrorHandler(&ErrorTrapHandler::handle);
    innermostTrap = this;
}

ErrorTrap::~ErrorTrap()
{
    XSync(display_, False);
    innermostTrap = outer_;
    if (!outer_) {
        XSetErrorHandler(handlerBeforeTraps);
        handlerBeforeTraps = nullptr;
    }
}

int ErrorTrap::sync()
{
    XSync(display_, False);
    return caught_;
}

// ---- XRandR backend --------------------------------------------------------

namespace {

struct ResourcesFree {
    void operator()(XRRScreenResources *p) const { XRRFreeScreenResources(p); }
};
struct OutputFree {
    void operator()(XRROutputInfo *p) const { XRRFreeOutputInfo(p); }
};
struct CrtcFree {
    void operator()(XRRCrtcInfo *p) const { XRRFreeCrtcInfo(p); }
};
using Resources = std::unique_ptr<XRRScreenResources, ResourcesFree>;
using OutputInfo = std::unique_ptr<XRROutputInfo, OutputFree>;
using CrtcInfo = std::unique_ptr<XRRCrtcInfo, CrtcFree>;

class ServerGrab {
public:
    explicit ServerGrab(Display *display) : display_(display) { XGrabServer(display_); }
    ~ServerGrab() { XUngrabServer(display_); }
    ServerGrab(const ServerGrab &) = delete;
    ServerGrab &operator=(const ServerGrab &) = delete;

private:
    Display *display_;
};

// The output whose size the lab changes and its CRTC.
struct Target {
    OutputInfo outputInfo;
    RRCrtc crtc = 0;
    CrtcInfo crtcInfo;
};

const XRRModeInfo *findMode(const XRRScreenResources &res, RRMode id)
{
    for (int i = 0; i < res.nmode; ++i) {
        if (res.modes[i].id == id)
            return &res.modes[i];
    }
    return nullptr;
}

double refreshOf(const XRRModeInfo &mode)
{
    return refreshRate(mode.dotClock, mode.hTotal, mode.vTotal, (mode.modeFlags & RR_Interlace) != 0,
                       (mode.modeFlags & RR_DoubleScan) != 0);
}

// A CRTC turned sideways shows its mode's width as the screen's height.
bool sideways(const XRRCrtcInfo &crtc) { return (crtc.rotation & (RR_Rotate_90 | RR_Rotate_270)) != 0; }

} // namespace

std::optional<Extent> rootSize(Display *display)
{
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (!XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border,
                      &depth))
        return std::nullopt;
    return Extent{width, height};
}

namespace {

class X11DisplayMode final : public DisplayMode {
public:
    X11DisplayMode(Display *display, bool closeWhenDone, bool hasPrimary)
        : display_(display), closeWhenDone_(closeWhenDone), hasPrimary_(hasPrimary)
    {
    }

    ~X11DisplayMode() override
    {
        if (closeWhenDone_)
            XCloseDisplay(display_);
    }

    X11DisplayMode(const X11DisplayMode &) = delete;
    X11DisplayMode &operator=(const X11DisplayMode &) = delete;

    void takeConnection() { closeWhenDone_ = true; }

    // The primary output's area rather than the whole X screen: with several
    // monitors the screen spans them all, while the primary output is the
    // monitor the window opens on, and it is the one setSize changes, so what
    // is saved here is what a later setSize can set again.
    ScreenSize screenSize() const override
    {
        ErrorTrap trap(display_);
        unsigned width = 0;
        unsigned height = 0;
        if (const Resources res{XRRGetScreenResourcesCurrent(display_, DefaultRootWindow(display_))}) {
            if (const std::optional<Target> target = findTarget(*res)) {
                width = target->crtcInfo->width;
                height = target->crtcInfo->height;
            }
        }
        if (width == 0 || height == 0 || trap.sync() != 0) {
            const std::optional<Extent> root = rootSize(display_);
            width = root ? root->width : 0;
            height = root ? root->height : 0;
        }
        // The same cut to 16 bits the saved size gets everywhere.
        return {static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
    }

    Mode currentMode() const override
    {
        Mode mode{screenSize()};
        ErrorTrap trap(display_);
        if (const Resources res{XRRGetScreenResourcesCurrent(display_, DefaultRootWindow(display_))}) {
            if (const std::optional<Target> target = findTarget(*res)) {
                if (const XRRModeInfo *info = findMode(*res, target->crtcInfo->mode)) {
                    mode.id = info->id;
                    mode.refreshMilliHz = static_cast<std::uint32_t>(rounded(refreshOf(*info) * 1000.0));
                }
            }
        }
        if (trap.sync() != 0)
            return {screenSize()};
        return mode;
    }

    void setSize(std::uint16_t width, std::uint16_t height) override
    {
        if (width == 0 || height == 0)
            return;
        ErrorTrap trap(display_);
        if (std::optional<Plan> plan = makePlan(width, height, trap, nullptr))
            apply(*plan, trap);
    }

    void restore(const Mode &mode) override
    {
        if (mode.size.width == 0 || mode.size.height == 0)
            return;
        ErrorTrap trap(display_);
        if (std::optional<Plan> plan = makePlan(mode.size.width, mode.size.height, trap, &mode))
            apply(*plan, trap);
    }

    bool switches(std::uint16_t width, std::uint16_t height) const override
    {
        if (width == 0 || height == 0)
            return false;
        ErrorTrap trap(display_);
        return makePlan(width, height, trap, nullptr).has_value();
    }

    std::optional<SwitchedOutput> switchedOutput(unsigned width, unsigned height) const
    {
        ErrorTrap trap(display_);
        const Resources res{XRRGetScreenResourcesCurrent(display_, DefaultRootWindow(display_))};
        if (!res)
            return std::nullopt;
        const std::optional<Target> target = findTarget(*res);
        if (!target || trap.sync() != 0)
            return std::nullopt;
        const XRRCrtcInfo &crtc = *target->crtcInfo;
        const unsigned modeWidth = sideways(crtc) ? height : width;
        const unsigned modeHeight = sideways(crtc) ? width : height;
        SwitchedOutput out{{crtc.x, crtc.y, crtc.width, crtc.height}, false};
        for (int i = 0; i < target->outputInfo->nmode && !out.offersSize; ++i) {
            const XRRModeInfo *mode = findMode(*res, target->outputInfo->modes[i]);
            out.offersSize = mode && mode->width == modeWidth && mode->height == modeHeight;
        }
        return out;
    }

private:
    // A change that the server can make: the mode to set on the target's
    // CRTC and the screen that then holds every monitor.
    struct Plan {
        Resources res;
        Target target;
        RRMode mode = 0;
        Extent newScreen;
    };

    // The primary output if it shows anything; else the first connected
    // output that does; else any that does (virtual outputs may call
    // themselves disconnected while they show).
    std::optional<Target> findTarget(const XRRScreenResources &res) const
    {
        const auto showing = [&](RROutput output, bool mustBeConnected) -> std::optional<Target> {
            OutputInfo info{XRRGetOutputInfo(display_, const_cast<XRRScreenResources *>(&res), output)};
            if (!info || info->crtc == 0 || (mustBeConnected && info->connection != RR_Connected))
                return std::nullopt;
            CrtcInfo crtc{XRRGetCrtcInfo(display_, const_cast<XRRScreenResources *>(&res), info->crtc)};
            if (!crtc || crtc->mode == 0)
                return std::nullopt;
            const RRCrtc crtcId = info->crtc;
            return Target{std::move(info), crtcId, std::move(crtc)};
        };
        if (hasPrimary_) {
            const RROutput primary = XRRGetOutputPrimary(display_, DefaultRootWindow(display_));
            if (primary != 0) {
                if (std::optional<Target> target = showing(primary, false))
                    return target;
            }
        }
        for (const bool mustBeConnected : {true, false}) {
            for (int i = 0; i < res.noutput; ++i) {
                if (std::optional<Target> target = showing(res.outputs[i], mustBeConnected))
                    return target;
            }
        }
        return std::nullopt;
    }

    // Empty when nothing would change: no mode of that size, the mode shown
    // already, or a screen the server cannot make. A mode of that size comes
    // at the refresh rate shown now, or, given `wanted`, as `wanted` itself:
    // the same mode where it is still there, else its nearest rate.
    std::optional<Plan> makePlan(unsigned width, unsigned height, ErrorTrap &trap,
                                 const Mode *wanted) const
    {
        const Window root = DefaultRootWindow(display_);
        Resources res{XRRGetScreenResourcesCurrent(display_, root)};
        if (!res)
            return std::nullopt;
        std::optional<Target> target = findTarget(*res);
        if (!target)
            return std::nullopt;
        const XRRCrtcInfo &crtc = *target->crtcInfo;

        const unsigned modeWidth = sideways(crtc) ? height : width;
        const unsigned modeHeight = sideways(crtc) ? width : height;

        const XRRModeInfo *current = findMode(*res, crtc.mode);
        const double refresh = wanted ? wanted->refreshMilliHz / 1000.0 : current ? refreshOf(*current) : 0.0;

        std::vector<ModeChoice> choices;
        for (int i = 0; i < target->outputInfo->nmode; ++i) {
            if (const XRRModeInfo *mode = findMode(*res, target->outputInfo->modes[i]))
                choices.push_back({mode->id, mode->width, mode->height, refreshOf(*mode)});
        }
        std::optional<std::size_t> picked;
        if (wanted) {
            for (std::size_t i = 0; i < choices.size() && !picked; ++i) {
                if (choices[i].id == wanted->id && choices[i].width == modeWidth && choices[i].height == modeHeight)
                    picked = i;
            }
        }
        if (!picked)
            picked = pickMode(choices, modeWidth, modeHeight, refresh);
        if (!picked)
            return std::nullopt;
        const RRMode mode = choices[*picked].id;
        if (mode == crtc.mode)
            return std::nullopt;

        // The screen must hold every monitor once this one has its new size.
        std::vector<CrtcArea> areas;
        for (int i = 0; i < res->ncrtc; ++i) {
            if (res->crtcs[i] == target->crtc) {
                areas.push_back({crtc.x, crtc.y, width, height});
                continue;
            }
            const CrtcInfo other{XRRGetCrtcInfo(display_, res.get(), res->crtcs[i])};
            if (other && other->mode != 0)
                areas.push_back({other->x, other->y, other->width, other->height});
        }
        const Extent newScreen = screenExtent(areas);
        int minWidth = 0;
        int minHeight = 0;
        int maxWidth = 0;
        int maxHeight = 0;
        if (!XRRGetScreenSizeRange(display_, root, &minWidth, &minHeight, &maxWidth, &maxHeight))
            return std::nullopt;
        if (newScreen.width < static_cast<unsigned>(minWidth)
            || newScreen.height < static_cast<unsigned>(minHeight)
            || newScreen.width > static_cast<unsigned>(maxWidth)
            || newScreen.height > static_cast<unsigned>(maxHeight))
            return std::nullopt;
        if (trap.sync() != 0)
            return std::nullopt;
        return Plan{std::move(res), std::move(*target), mode, newScreen};
    }

    void apply(Plan &plan, ErrorTrap &trap)
    {
        const Window root = DefaultRootWindow(display_);
        Resources &res = plan.res;
        Target *target = &plan.target;
        const XRRCrtcInfo &crtc = *target->crtcInfo;
        const RRMode mode = plan.mode;
        const Extent newScreen = plan.newScreen;
        const std::optional<Extent> before = rootSize(display_);
        if (!before || trap.sync() != 0)
            return;
        const Extent oldScreen = *before;

        // Physical size at the density the server started with (Xlib's
        // connection-time figures: both go stale together, their ratio does not).
        const int screen = DefaultScreen(display_);
        const auto mmWidth = [&](unsigned px) {
            return millimetres(px, DisplayWidth(display_, screen), DisplayWidthMM(display_, screen));
        };
        const auto mmHeight = [&](unsigned px) {
            return millimetres(px, DisplayHeight(display_, screen), DisplayHeightMM(display_, screen));
        };

        // Position, rotation and outputs stay; only the mode changes.
        const auto setCrtc = [&](RRMode m) {
            return XRRSetCrtcConfig(display_, res.get(), target->crtc, CurrentTime, crtc.x, crtc.y, m,
                                    crtc.rotation, crtc.outputs, crtc.noutput)
                   == RRSetConfigSuccess;
        };
        const auto setScreen = [&](Extent e) {
            XRRSetScreenSize(display_, root, static_cast<int>(e.width), static_cast<int>(e.height),
                             mmWidth(e.width), mmHeight(e.height));
        };

        // A CRTC may never reach past the screen's edge. Rather than switch
        // the monitor off while the screen changes (clients would see it
        // vanish and come back), the screen first grows to hold both the old
        // and the new area, the CRTC then takes its new mode, and the screen
        // last shrinks to what it needs.
        const Extent interim{std::max(oldScreen.width, newScreen.width),
                             std::max(oldScreen.height, newScreen.height)};

        // Other clients must not see the screen half changed.
        const ServerGrab grab(display_);
        bool ok = true;
        if (interim != oldScreen) {
            setScreen(interim);
            ok = trap.sync() == 0;
        }
        if (ok)
            ok = setCrtc(mode) && trap.sync() == 0;
        if (ok && newScreen != interim) {
            setScreen(newScreen);
            ok = trap.sync() == 0;
        }
        if (ok)
            return;

        // Put back what was there, in the same order; if even that is
        // refused, nothing more can be done and nothing is reported.
        if (interim != oldScreen || newScreen != oldScreen)
            setScreen(interim);
        setCrtc(crtc.mode);
        if (interim != oldScreen || newScreen != oldScreen)
            setScreen(oldScreen);
    }

    Display *display_;
    bool closeWhenDone_;
    bool hasPrimary_;
};

} // namespace

namespace {
int exitAtOnce(Display *)
{
    _exit(1);
}
} // namespace

void exitQuietlyOnBrokenConnection()
{
    XSetIOErrorHandler(&exitAtOnce);
}

bool isXwaylandOutputName(std::string_view name)
{
    return name.starts_with("XWAYLAND");
}

bool isXwayland(Display *display)
{
    if (!display)
        return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (XQueryExtension(display, "XWAYLAND", &opcode, &event, &error))
        return true;
    // Older Xwayland has no extension of its own, but names its outputs.
    if (!XRRQueryExtension(display, &event, &error))
        return false;
    ErrorTrap trap(display);
    bool found = false;
    if (const Resources res{XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display))}) {
        for (int i = 0; i < res->noutput && !found; ++i) {
            const OutputInfo info{XRRGetOutputInfo(display, res.get(), res->outputs[i])};
            found = info && info->name && isXwaylandOutputName(info->name);
        }
    }
    trap.sync();
    return found;
}

std::unique_ptr<DisplayMode> createX11DisplayMode(Display *display)
{
    const bool own = display == nullptr;
    if (own)
        display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    const bool usable = !isXwayland(display) && XRRQueryExtension(display, &event, &error)
                        && XRRQueryVersion(display, &major, &minor)
                        && (major > 1 || (major == 1 && minor >= 2));
    if (!usable) {
        if (own)
            XCloseDisplay(display);
        return nullptr;
    }
    // The primary output arrived with RandR 1.3.
    const bool hasPrimary = major > 1 || minor >= 3;
    return std::make_unique<X11DisplayMode>(display, own, hasPrimary);
}

std::optional<SwitchedOutput> switchedOutput(const DisplayMode &mode, unsigned width, unsigned height)
{
    const auto *x11 = dynamic_cast<const X11DisplayMode *>(&mode);
    return x11 ? x11->switchedOutput(width, height) : std::nullopt;
}

std::unique_ptr<DisplayMode> openX11DisplayMode(const std::string &displayName)
{
    Display *display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!display)
        return nullptr;
    std::unique_ptr<DisplayMode> mode = createX11DisplayMode(display);
    if (!mode) {
        XCloseDisplay(display);
        return nullptr;
    }
    // The backend closes what it opened; this one it was handed.
    static_cast<X11DisplayMode *>(mode.get())->takeConnection();
    return mode;
}

} // namespace display::x11
