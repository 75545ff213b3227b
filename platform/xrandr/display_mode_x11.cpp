#include "platform/xrandr/display_mode_x11.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>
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

namespace {
// A round trip only where a request may still be unanswered: once the reply
// to the last request sent has been read, so has every error before it.
void syncUnanswered(Display *display)
{
    if (NextRequest(display) - 1 != LastKnownRequestProcessed(display))
        XSync(display, False);
}
} // namespace

ErrorTrap::ErrorTrap(Display *display) : display_(display), outer_(innermostTrap)
{
    // Errors of earlier requests belong to whoever sent them.
    syncUnanswered(display_);
    if (!outer_)
        handlerBeforeTraps = XSetErrorHandler(&ErrorTrapHandler::handle);
    innermostTrap = this;
}

ErrorTrap::~ErrorTrap()
{
    syncUnanswered(display_);
    innermostTrap = outer_;
    if (!outer_) {
        XSetErrorHandler(handlerBeforeTraps);
        handlerBeforeTraps = nullptr;
    }
}

int ErrorTrap::sync()
{
    syncUnanswered(display_);
    return caught_;
}

// ---- the screen's state and the switch it allows -----------------------------

namespace {
// A CRTC turned sideways shows its mode's width as the screen's height.
constexpr unsigned short kSideways = RR_Rotate_90 | RR_Rotate_270;

// The mode that gives the screen width x height on this output's CRTC.
Extent modeFor(const ScreenState::Output &out, unsigned width, unsigned height)
{
    const bool sideways = (out.rotation & kSideways) != 0;
    return sideways ? Extent{height, width} : Extent{width, height};
}
} // namespace

bool canSwitch(const ScreenState &state)
{
    return !state.xwayland && (state.randrMajor > 1 || (state.randrMajor == 1 && state.randrMinor >= 2));
}

std::optional<SwitchPlan> planSwitch(const ScreenState &state, unsigned width, unsigned height, const Mode *wanted)
{
    if (!canSwitch(state) || !state.switched)
        return std::nullopt;
    const ScreenState::Output &out = *state.switched;
    const Extent size = modeFor(out, width, height);
    const double refresh = wanted ? wanted->refreshMilliHz / 1000.0 : out.refresh;

    std::optional<std::size_t> picked;
    if (wanted) {
        for (std::size_t i = 0; i < out.modes.size() && !picked; ++i) {
            const ModeChoice &m = out.modes[i];
            if (m.id == wanted->id && m.width == size.width && m.height == size.height)
                picked = i;
        }
    }
    if (!picked)
        picked = pickMode(out.modes, size.width, size.height, refresh);
    if (!picked || out.modes[*picked].id == out.mode)
        return std::nullopt;

    // The screen must hold every monitor once this one has its new size.
    std::vector<CrtcArea> areas = state.others;
    areas.push_back({out.area.x, out.area.y, width, height});
    const Extent newScreen = screenExtent(areas);
    if (newScreen.width < state.minScreen.width || newScreen.height < state.minScreen.height
        || newScreen.width > state.maxScreen.width || newScreen.height > state.maxScreen.height)
        return std::nullopt;
    return SwitchPlan{out.modes[*picked].id, newScreen};
}

Mode shownMode(const ScreenState &state)
{
    // The same cut to 16 bits the saved size gets everywhere.
    const auto size = [](unsigned width, unsigned height) {
        return ScreenSize{static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
    };
    if (state.switched && state.switched->area.width != 0 && state.switched->area.height != 0) {
        const ScreenState::Output &out = *state.switched;
        return {size(out.area.width, out.area.height),
                static_cast<std::uint32_t>(rounded(out.refresh * 1000.0)), out.mode};
    }
    return {size(state.root.width, state.root.height)};
}

std::optional<ScreenSize> standInSize(const ScreenState &state, const Mode &wanted)
{
    if (!state.switched || state.switched->modes.empty())
        return std::nullopt;
    const ScreenState::Output &out = *state.switched;
    const Extent size = modeFor(out, wanted.size.width, wanted.size.height);
    for (const ModeChoice &m : out.modes) {
        if (m.width == size.width && m.height == size.height)
            return std::nullopt;
    }
    // The mode's own width and height, turned as the CRTC turns them.
    const Extent preferred = modeFor(out, out.modes.front().width, out.modes.front().height);
    return ScreenSize{static_cast<std::uint16_t>(preferred.width), static_cast<std::uint16_t>(preferred.height)};
}

ScreenState afterSwitch(ScreenState state, const SwitchPlan &plan, unsigned width, unsigned height)
{
    state.root = plan.newScreen;
    if (state.switched) {
        ScreenState::Output &out = *state.switched;
        out.mode = plan.mode;
        out.area.width = width;
        out.area.height = height;
        for (const ModeChoice &m : out.modes) {
            if (m.id == plan.mode)
                out.refresh = m.refresh;
        }
    }
    return state;
}

std::optional<SwitchedOutput> switchedOutput(const ScreenState &state, unsigned width, unsigned height)
{
    if (!canSwitch(state) || !state.switched)
        return std::nullopt;
    const ScreenState::Output &out = *state.switched;
    const Extent size = modeFor(out, width, height);
    SwitchedOutput result{out.area, false};
    for (const ModeChoice &m : out.modes)
        result.offersSize = result.offersSize || (m.width == size.width && m.height == size.height);
    return result;
}

// ---- reading it from the server ----------------------------------------------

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
struct MonitorsFree {
    void operator()(XRRMonitorInfo *p) const { XRRFreeMonitors(p); }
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

bool atLeast(const ScreenState &state, int minor)
{
    return state.randrMajor > 1 || (state.randrMajor == 1 && state.randrMinor >= minor);
}

// The outputs, CRTCs and sizes, for a server already known to switch: the
// primary output if it shows anything; else the first connected output that
// does; else any that does (virtual outputs may call themselves disconnected
// while they show). Xwayland names every output it has: one of those seen
// here is enough to tell.
void readOutputs(Display *display, ScreenState &state)
{
    const Window root = DefaultRootWindow(display);
    ErrorTrap trap(display);
    state.switched.reset();
    state.others.clear();
    if (const std::optional<Extent> size = rootSize(display))
        state.root = *size;
    const Resources res{XRRGetScreenResourcesCurrent(display, root)};
    if (!res)
        return;
    state.configTimestamp = res->configTimestamp;

    const auto showing = [&](RROutput output, bool mustBeConnected) -> bool {
        const OutputInfo info{XRRGetOutputInfo(display, res.get(), output)};
        if (info && info->name && isXwaylandOutputName(info->name))
            state.xwayland = true;
        if (!info || info->crtc == 0 || (mustBeConnected && info->connection != RR_Connected))
            return false;
        const CrtcInfo crtc{XRRGetCrtcInfo(display, res.get(), info->crtc)};
        if (!crtc || crtc->mode == 0)
            return false;
        ScreenState::Output out;
        out.output = output;
        out.crtc = info->crtc;
        out.area = {crtc->x, crtc->y, crtc->width, crtc->height};
        out.mode = crtc->mode;
        if (const XRRModeInfo *mode = findMode(*res, crtc->mode))
            out.refresh = refreshOf(*mode);
        out.rotation = crtc->rotation;
        out.crtcOutputs.assign(crtc->outputs, crtc->outputs + crtc->noutput);
        for (int i = 0; i < info->nmode; ++i) {
            if (const XRRModeInfo *mode = findMode(*res, info->modes[i]))
                out.modes.push_back({mode->id, mode->width, mode->height, refreshOf(*mode)});
        }
        state.switched = std::move(out);
        return true;
    };
    bool found = false;
    // The primary output arrived with RandR 1.3.
    if (atLeast(state, 3)) {
        if (const RROutput primary = XRRGetOutputPrimary(display, root); primary != 0)
            found = showing(primary, false);
    }
    for (const bool mustBeConnected : {true, false}) {
        for (int i = 0; i < res->noutput && !found; ++i)
            found = showing(res->outputs[i], mustBeConnected);
    }
    if (!found || state.xwayland) {
        state.switched.reset();
        trap.sync();
        return;
    }

    // The other CRTCs that show something. From RandR 1.5 the server's
    // monitors name every output that shows: only their CRTCs are asked.
    std::vector<RRCrtc> others;
    const auto addCrtc = [&](RRCrtc crtc) {
        if (crtc != 0 && crtc != state.switched->crtc && std::find(others.begin(), others.end(), crtc) == others.end())
            others.push_back(crtc);
    };
    if (atLeast(state, 5)) {
        int count = 0;
        const std::unique_ptr<XRRMonitorInfo, MonitorsFree> monitors{XRRGetMonitors(display, root, True, &count)};
        for (int m = 0; monitors && m < count; ++m) {
            for (int o = 0; o < monitors.get()[m].noutput; ++o) {
                const RROutput output = monitors.get()[m].outputs[o];
                const std::vector<unsigned long> &own = state.switched->crtcOutputs;
                if (std::find(own.begin(), own.end(), output) != own.end())
                    continue;
                if (const OutputInfo info{XRRGetOutputInfo(display, res.get(), output)})
                    addCrtc(info->crtc);
            }
        }
    } else {
        for (int i = 0; i < res->ncrtc; ++i)
            addCrtc(res->crtcs[i]);
    }
    for (const RRCrtc crtc : others) {
        const CrtcInfo other{XRRGetCrtcInfo(display, res.get(), crtc)};
        if (other && other->mode != 0)
            state.others.push_back({other->x, other->y, other->width, other->height});
    }

    int minWidth = 0;
    int minHeight = 0;
    int maxWidth = 0;
    int maxHeight = 0;
    if (!XRRGetScreenSizeRange(display, root, &minWidth, &minHeight, &maxWidth, &maxHeight)) {
        state.switched.reset();
        return;
    }
    state.minScreen = {static_cast<unsigned>(minWidth), static_cast<unsigned>(minHeight)};
    state.maxScreen = {static_cast<unsigned>(maxWidth), static_cast<unsigned>(maxHeight)};
    // A request refused: nothing read here is to be switched by.
    if (trap.sync() != 0)
        state.switched.reset();
}

} // namespace

ScreenState readScreenState(Display *display)
{
    ScreenState state;
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (XQueryExtension(display, "XWAYLAND", &opcode, &event, &error)) {
        state.xwayland = true;
    } else if (XRRQueryExtension(display, &event, &error)
               && !XRRQueryVersion(display, &state.randrMajor, &state.randrMinor)) {
        state.randrMajor = 0;
        state.randrMinor = 0;
    }
    if (canSwitch(state))
        readOutputs(display, state);
    else if (const std::optional<Extent> size = rootSize(display))
        state.root = *size;
    return state;
}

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

// ---- XRandR backend --------------------------------------------------------

namespace {

class X11DisplayMode final : public DisplayMode {
public:
    X11DisplayMode(Display *display, bool closeWhenDone, ScreenState state, bool given)
        : display_(display), closeWhenDone_(closeWhenDone), version_(std::move(state))
    {
        if (given)
            given_ = version_;
        version_.switched.reset();
        version_.others.clear();
    }

    ~X11DisplayMode() override
    {
        if (closeWhenDone_)
            XCloseDisplay(display_);
    }

    X11DisplayMode(const X11DisplayMode &) = delete;
    X11DisplayMode &operator=(const X11DisplayMode &) = delete;

    void takeConnection() { closeWhenDone_ = true; }

    void useConnection(Display *display)
    {
        if (closeWhenDone_)
            XCloseDisplay(display_);
        display_ = display;
        closeWhenDone_ = false;
    }

    // The switched output's area rather than the whole X screen: with several
    // monitors the screen spans them all, while the primary output is the
    // monitor the window opens on, and it is the one setSize changes, so what
    // is saved here is what a later setSize can set again.
    ScreenSize screenSize() const override { return shownMode(state()).size; }

    Mode currentMode() const override { return shownMode(state()); }

    // The state given is used up by the first switch; after one made by it,
    // it answers for the screen (the window is placed by it) until the next.
    void setSize(std::uint16_t width, std::uint16_t height) override
    {
        if (width == 0 || height == 0)
            return;
        if (std::optional<ScreenState> given = std::exchange(given_, std::nullopt)) {
            const std::optional<SwitchPlan> plan = planSwitch(*given, width, height);
            if (!plan) {
                given_ = std::move(given); // nothing changed: it still holds
                return;
            }
            if (apply(*given, *plan)) {
                given_ = afterSwitch(std::move(*given), *plan, width, height);
                return;
            }
            // Refused: the screen may have changed since; as it is now, then.
        }
        const ScreenState now = state();
        if (const std::optional<SwitchPlan> plan = planSwitch(now, width, height))
            apply(now, *plan);
    }

    void restore(const Mode &mode) override
    {
        if (mode.size.width == 0 || mode.size.height == 0)
            return;
        given_.reset();
        const ScreenState now = state();
        if (const std::optional<ScreenSize> standIn = standInSize(now, mode)) {
            if (const std::optional<SwitchPlan> plan = planSwitch(now, standIn->width, standIn->height))
                apply(now, *plan);
            static bool said = false;
            if (!std::exchange(said, true))
                std::fprintf(stderr, "%s: the display's mode %ux%u is gone: %ux%u, its preferred mode, in its place\n",
                             program_invocation_short_name, unsigned(mode.size.width), unsigned(mode.size.height),
                             unsigned(standIn->width), unsigned(standIn->height));
            return;
        }
        if (const std::optional<SwitchPlan> plan = planSwitch(now, mode.size.width, mode.size.height, &mode))
            apply(now, *plan);
    }

    bool shows(const Mode &mode) const override
    {
        const ScreenState now = state();
        const std::optional<ScreenSize> standIn = standInSize(now, mode);
        return shownMode(now).size == (standIn ? *standIn : mode.size);
    }

    bool switches(std::uint16_t width, std::uint16_t height) const override
    {
        return width != 0 && height != 0 && planSwitch(state(), width, height).has_value();
    }

    std::optional<SwitchedOutput> switchedOutput(unsigned width, unsigned height) const
    {
        return x11::switchedOutput(state(), width, height);
    }

    const std::optional<ScreenState> &given() const { return given_; }

private:
    // The state given, else the screen as it is now.
    ScreenState state() const
    {
        if (given_)
            return *given_;
        ScreenState now = version_;
        readOutputs(display_, now);
        return now;
    }

    bool apply(const ScreenState &state, const SwitchPlan &plan)
    {
        const ScreenState::Output &out = *state.switched;
        const Window root = DefaultRootWindow(display_);
        const Extent oldScreen = state.root;
        const Extent newScreen = plan.newScreen;
        ErrorTrap trap(display_);

        // Physical size at the density the server started with (Xlib's
        // connection-time figures: both go stale together, their ratio does not).
        const int screen = DefaultScreen(display_);
        const auto mmWidth = [&](unsigned px) {
            return millimetres(px, DisplayWidth(display_, screen), DisplayWidthMM(display_, screen));
        };
        const auto mmHeight = [&](unsigned px) {
            return millimetres(px, DisplayHeight(display_, screen), DisplayHeightMM(display_, screen));
        };

        // Position, rotation and outputs stay; only the mode changes. The
        // server checks the configuration's time it was read at.
        XRRScreenResources resources{};
        resources.configTimestamp = state.configTimestamp;
        std::vector<RROutput> outputs(out.crtcOutputs.begin(), out.crtcOutputs.end());
        const auto setCrtc = [&](RRMode m) {
            return XRRSetCrtcConfig(display_, &resources, out.crtc, CurrentTime, out.area.x, out.area.y, m,
                                    out.rotation, outputs.data(), static_cast<int>(outputs.size()))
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
        // Its reply comes after any error of what was sent before it.
        if (ok)
            ok = setCrtc(plan.mode) && trap.caught() == 0;
        if (ok && newScreen != interim) {
            setScreen(newScreen);
            ok = trap.sync() == 0;
        }
        if (ok)
            return true;

        // Put back what was there, in the same order; if even that is
        // refused, nothing more can be done and nothing is reported.
        if (interim != oldScreen || newScreen != oldScreen)
            setScreen(interim);
        setCrtc(out.mode);
        if (interim != oldScreen || newScreen != oldScreen)
            setScreen(oldScreen);
        return false;
    }

    Display *display_;
    bool closeWhenDone_;
    ScreenState version_;              // what does not change: the server, its RandR
    std::optional<ScreenState> given_; // see setSize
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
    ScreenState state;
    // Older Xwayland has no extension of its own, but names its outputs.
    state.xwayland = isXwayland(display);
    int event = 0;
    int error = 0;
    if (!state.xwayland && XRRQueryExtension(display, &event, &error)
        && !XRRQueryVersion(display, &state.randrMajor, &state.randrMinor)) {
        state.randrMajor = 0;
        state.randrMinor = 0;
    }
    if (!canSwitch(state)) {
        if (own)
            XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<X11DisplayMode>(display, own, std::move(state), false);
}

std::unique_ptr<DisplayMode> createX11DisplayMode(Display *display, const ScreenState &state)
{
    if (!display || !canSwitch(state))
        return nullptr;
    return std::make_unique<X11DisplayMode>(display, false, state, true);
}

std::optional<ScreenState> knownState(const DisplayMode &mode)
{
    const auto *x11 = dynamic_cast<const X11DisplayMode *>(&mode);
    return x11 ? x11->given() : std::nullopt;
}

bool useConnection(DisplayMode &mode, Display *display)
{
    auto *x11 = dynamic_cast<X11DisplayMode *>(&mode);
    if (!x11 || !display)
        return false;
    x11->useConnection(display);
    return true;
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
