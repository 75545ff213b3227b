#include "app/start_scale.h"

#include "app/desktop_values.h"

#include <QByteArray>
#include <QtGlobal>

#include <QRect>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#if defined(OHM_HAVE_X11)
#include "app/display_mode_x11.h"

#include <memory>

// After Qt: Xlib's macros must not reach Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace app {

namespace {

// A variable as it was before chooseStartScale set it.
struct SavedVariable {
    const char *name;
    std::optional<QByteArray> value;
};
std::vector<SavedVariable> g_saved;

std::optional<QByteArray> variable(const char *name)
{
    return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
}

void setVariable(const char *name, const std::optional<QByteArray> &value)
{
    const bool known = std::any_of(g_saved.begin(), g_saved.end(), [name](const SavedVariable &saved) {
        return std::strcmp(saved.name, name) == 0;
    });
    if (!known)
        g_saved.push_back({name, variable(name)});
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

// A value as it may be shown on a terminal: printable ASCII, cut short.
QByteArray shown(const QByteArray &value)
{
    QByteArray out;
    for (const char c : value.left(40))
        out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return value.size() > 40 ? out + "..." : out;
}

// Takes out of the toolkit's sight the scale variables it would draw no
// usable window with; says so in one line.
void dropUnusableScaleVariables()
{
    QByteArray dropped;
    const auto drop = [&](const char *name, bool usable) {
        if (usable)
            return;
        dropped += (dropped.isEmpty() ? "" : ", ") + QByteArray(name) + '=' + shown(qgetenv(name));
        setVariable(name, std::nullopt);
    };
    drop("QT_SCALE_FACTOR", scaleFactorUsable(variable("QT_SCALE_FACTOR")));
    drop("QT_FONT_DPI", fontDpiUsable(variable("QT_FONT_DPI")));
    drop("QT_SCREEN_SCALE_FACTORS", screenFactorsUsable(variable("QT_SCREEN_SCALE_FACTORS")));
    if (!dropped.isEmpty())
        std::fprintf(stderr, "ohmlab: %s ignored: not a usable scale\n", dropped.constData());
}

#if defined(OHM_HAVE_X11)

// Xft.dpi given so that the toolkit takes it (above 0), but out of range, and
// no QT_FONT_DPI of the user's own to override it.
bool ignoredXftDpi(std::string_view resources)
{
    const std::optional<double> dpi = xftDpiAsToolkitReads(resources);
    return dpi && !(*dpi <= 0) && xftDpi(resources) == 0 && !fontDpiVariable(variable("QT_FONT_DPI"))
           && platformScalingOn(variable("QT_ENABLE_HIGHDPI_SCALING"));
}

// Qt's factor for a screen whose resources give this logical dpi (0: none),
// before the user's own factor.
double platformRatio(int dpi)
{
    if (!platformScalingOn(variable("QT_ENABLE_HIGHDPI_SCALING")))
        return 1.0;
    if (const std::optional<int> font = fontDpiVariable(variable("QT_FONT_DPI")))
        dpi = *font;
    return dpi > 0 ? dpi / kBaseDpi : 1.0;
}

double userFactor() { return scaleFactorVariable(variable("QT_SCALE_FACTOR")).value_or(1.0); }

// The format-32 items of a root-window property of type CARDINAL; none where
// it is missing or of another type or format.
std::vector<long> cardinals(Display *display, const char *name)
{
    std::vector<long> values;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const Atom atom = XInternAtom(display, name, True);
    if (atom != 0
        && XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 1024, False, XA_CARDINAL, &type,
                              &format, &count, &after, &data) == Success
        && data && type == XA_CARDINAL && format == 32) {
        const long *longs = reinterpret_cast<const long *>(data);
        values.assign(longs, longs + count);
    }
    if (data)
        XFree(data);
    return values;
}

ScreenFacts readX11(Display *display, double &platform)
{
    // A request the server refuses must not end the program.
    display::x11::ErrorTrap trap(display);
    ScreenFacts facts;
    const char *resources = XResourceManagerString(display);
    const std::string_view text = resources ? std::string_view(resources) : std::string_view();
    if (ignoredXftDpi(text)) {
        // The toolkit would take it all the same: a dpi of its own keeps it out.
        setVariable("QT_FONT_DPI", QByteArray::number(int(kBaseDpi)));
        std::fprintf(stderr, "ohmlab: Xft.dpi of the display ignored: not a usable scale\n");
    }
    platform = platformRatio(xftDpi(text));
    facts.desktopRatio = platform * userFactor();

    // The backend that will switch the mode tells the size it will save;
    // it gives none where it will not switch (Xwayland, no RandR 1.2).
    const std::unique_ptr<display::DisplayMode> mode = display::x11::createX11DisplayMode(display);
    const int screen = DefaultScreen(display);
    QRect output(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
    if (mode) {
        const display::ScreenSize now = mode->screenSize();
        output.setSize({now.width, now.height});
        if (const auto out = display::x11::switchedOutput(*mode, unsigned(kLabMode.width()),
                                                          unsigned(kLabMode.height()))) {
            output = QRect(out->area.x, out->area.y, int(out->area.width), int(out->area.height));
            facts.labModeAvailable = out->offersSize;
        }
    }
    facts.screenNow = output.size();
    facts.insets = workAreaInsets(currentWorkArea(cardinals(display, "_NET_WORKAREA"),
                                                  cardinals(display, "_NET_CURRENT_DESKTOP")),
                                  output);
    return facts;
}

#endif

} // namespace

void chooseStartScale(Display *x11, bool switchesMode)
{
    dropUnusableScaleVariables();
    if (!x11 || qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS")
        || qEnvironmentVariableIsSet("QT_USE_PHYSICAL_DPI"))
        return;
    Q_UNUSED(switchesMode); // no mode switch off X11
#if defined(OHM_HAVE_X11)
    double platform = 1.0;
    ScreenFacts facts = readX11(x11, platform);
    facts.labModeAvailable = facts.labModeAvailable && switchesMode;
    setStartInsets(facts.insets);
    const WindowScale chosen = chooseWindowScale(facts);
    setStartChoice(chosen);
    if (chosen.scale == facts.desktopRatio && chosen.scale >= 1.0) {
        // The toolkit gives this scale by itself.
    } else if (chosen.scale <= 1.0) {
        // Unscaled, exactly as on a 96 dpi desktop: with the toolkit's scaling
        // active even at a product of 1, text would be drawn without hinting.
        // The toolkit paints no widget smaller than that; below 1 the window
        // is drawn smaller by a view of its own (ScaledView).
        setVariable("QT_ENABLE_HIGHDPI_SCALING", QByteArray("0"));
        setVariable("QT_SCALE_FACTOR", std::nullopt);
    } else {
        setVariable("QT_SCALE_FACTOR", QByteArray::number(toolkitFactorFor(chosen.scale, platform), 'g', 17));
        // The platform's factor unrounded, so that the product is the scale chosen.
        setVariable("QT_SCALE_FACTOR_ROUNDING_POLICY", QByteArray("PassThrough"));
    }
#endif
}

void restoreScaleEnvironment()
{
    for (const SavedVariable &saved : g_saved) {
        if (saved.value)
            qputenv(saved.name, *saved.value);
        else
            qunsetenv(saved.name);
    }
    g_saved.clear();
}

} // namespace app
