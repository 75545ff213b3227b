#include "app/start_scale.h"

#include <QByteArray>
#include <QtGlobal>

#include <QRect>

#include <algorithm>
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

void setVariable(const char *name, const std::optional<QByteArray> &value)
{
    const bool known = std::any_of(g_saved.begin(), g_saved.end(), [name](const SavedVariable &saved) {
        return std::strcmp(saved.name, name) == 0;
    });
    if (!known)
        g_saved.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

#if defined(OHM_HAVE_X11)

// Qt's factor for a screen of this logical dpi, before the user's own factor.
double platformRatio(int dpi)
{
    if (qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING")
        && qEnvironmentVariableIntValue("QT_ENABLE_HIGHDPI_SCALING") == 0)
        return 1.0;
    if (const int font = qEnvironmentVariableIntValue("QT_FONT_DPI"); font > 0)
        dpi = font;
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

double userFactor()
{
    bool ok = false;
    const double f = qgetenv("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && f > 0 ? f : 1.0;
}

// The panels' share of the output, from the window manager's work area of
// the current desktop; none where there is no work area or it makes no sense
// for this output (a work area spanning several monitors, say).
QMargins workAreaInsets(Display *display, QRect output)
{
    const Window root = DefaultRootWindow(display);
    const auto cardinals = [&](const char *name) {
        std::vector<long> values;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        const Atom atom = XInternAtom(display, name, True);
        if (atom != 0
            && XGetWindowProperty(display, root, atom, 0, 1024, False, XA_CARDINAL, &type, &format,
                                  &count, &after, &data) == Success
            && data && format == 32) {
            const long *longs = reinterpret_cast<const long *>(data);
            values.assign(longs, longs + count);
        }
        if (data)
            XFree(data);
        return values;
    };
    const std::vector<long> area = cardinals("_NET_WORKAREA");
    const std::vector<long> current = cardinals("_NET_CURRENT_DESKTOP");
    const std::size_t desktop = current.empty() ? 0 : std::size_t(current.front());
    if (area.size() < 4 * (desktop + 1))
        return {};
    const QRect work{int(area[4 * desktop]), int(area[4 * desktop + 1]), int(area[4 * desktop + 2]),
                     int(area[4 * desktop + 3])};
    const QRect inside = work.intersected(output);
    if (inside.width() < output.width() / 2 || inside.height() < output.height() / 2)
        return {};
    return {inside.left() - output.left(), inside.top() - output.top(), output.right() - inside.right(),
            output.bottom() - inside.bottom()};
}

ScreenFacts readX11(Display *display, double &platform)
{
    // A request the server refuses must not end the program.
    display::x11::ErrorTrap trap(display);
    ScreenFacts facts;
    const char *resources = XResourceManagerString(display);
    platform = platformRatio(resources ? xftDpi(resources) : 0);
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
    facts.insets = workAreaInsets(display, output);
    return facts;
}

#endif

} // namespace

void chooseStartScale(Display *x11, bool switchesMode)
{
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
