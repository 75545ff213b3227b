#include "start/start_scale.h"

#include "platform/desktop_values.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace start {

namespace {

// An environment with one variable changed.
Environment with(Environment environment, const char *name, std::optional<QByteArray> value)
{
    return [environment = std::move(environment), name, value = std::move(value)](const char *asked) {
        return std::strcmp(asked, name) == 0 ? value : environment(asked);
    };
}

// A value as it may be shown on a terminal: printable ASCII, cut short.
QByteArray shown(const QByteArray &value)
{
    QByteArray out;
    for (const char c : value.left(40))
        out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return value.size() > 40 ? out + "..." : out;
}

// The toolkit's factor for a screen of this usable logical dpi (0: none),
// before the user's own factor.
double platformRatio(int dpi, const Environment &environment)
{
    if (!app::platformScalingOn(environment("QT_ENABLE_HIGHDPI_SCALING")))
        return 1.0;
    if (const std::optional<int> font = app::fontDpiVariable(environment("QT_FONT_DPI")))
        dpi = *font;
    return dpi > 0 ? dpi / app::kBaseDpi : 1.0;
}

// A factor the lab draws a usable window at: one the toolkit can draw, and
// not below the smallest scale of the window.
bool labFactor(double factor) { return app::usableFactor(factor) && factor >= app::kSmallestScale; }

bool scaleFactorForTheLab(const std::optional<QByteArray> &text)
{
    const std::optional<double> factor = app::scaleFactorVariable(text);
    return app::scaleFactorUsable(text) && (!factor || labFactor(*factor));
}

bool fontDpiForTheLab(const std::optional<QByteArray> &text)
{
    const std::optional<int> dpi = app::fontDpiVariable(text);
    return app::fontDpiUsable(text) && (!dpi || labFactor(*dpi / app::kBaseDpi));
}

// The factors QT_SCREEN_SCALE_FACTORS may give the screen the window is shown
// on, the toolkit's first: the first in the list where any is given by
// position, and any given by name (the screen's name is not known here).
// Entries are read as the toolkit reads them: a number above 0, after the
// last "=" where there is one.
std::vector<double> screenFactorsForTheWindow(const QByteArray &text)
{
    struct Entry {
        bool named;
        double factor;
    };
    std::vector<Entry> entries;
    const QString list = QString::fromLocal8Bit(text);
    for (const QStringView entry : QStringView(list).split(u';')) {
        const qsizetype equals = entry.lastIndexOf(u'=');
        bool ok = false;
        const double factor = entry.mid(equals + 1).toDouble(&ok);
        if (ok && factor > 0)
            entries.push_back({equals >= 0, factor});
    }
    std::vector<double> out;
    if (std::any_of(entries.begin(), entries.end(), [](const Entry &e) { return !e.named; }))
        out.push_back(entries.front().factor);
    for (const Entry &e : entries)
        if (e.named)
            out.push_back(e.factor);
    return out;
}

void set(const Variable &variable)
{
    if (variable.value)
        qputenv(variable.name, *variable.value);
    else
        qunsetenv(variable.name);
}

} // namespace

Environment processEnvironment()
{
    return [](const char *name) -> std::optional<QByteArray> {
        if (!qEnvironmentVariableIsSet(name))
            return std::nullopt;
        return qgetenv(name);
    };
}

StartScale chooseStartScale(const std::optional<display::ScreenReading> &screen, const Environment &environment,
                            bool switchesMode)
{
    StartScale out;
    Environment env = environment;
    const auto setVariable = [&](const char *name, std::optional<QByteArray> value) {
        out.variables.push_back({name, value});
        env = with(env, name, std::move(value));
    };

    // Scale variables the toolkit would draw no usable window with.
    QByteArray dropped;
    const auto drop = [&](const char *name, bool (*usable)(const std::optional<QByteArray> &)) {
        const std::optional<QByteArray> value = env(name);
        if (usable(value))
            return;
        dropped += (dropped.isEmpty() ? "" : ", ") + QByteArray(name) + '=' + shown(*value);
        setVariable(name, std::nullopt);
    };
    drop("QT_SCALE_FACTOR", &scaleFactorForTheLab);
    drop("QT_FONT_DPI", &fontDpiForTheLab);
    drop("QT_SCREEN_SCALE_FACTORS", &app::screenFactorsUsable);
    if (!dropped.isEmpty())
        out.notes.push_back({Note::Why::NotUsable, dropped});

    if (!screen || env("QT_USE_PHYSICAL_DPI"))
        return out;

    // An Xft.dpi the toolkit would take (above 0) but out of range, and no
    // QT_FONT_DPI of the user's own to override it: a dpi of the lab's own
    // keeps it out.
    const std::optional<double> xft = screen->xftDpi;
    const int dpi = xft && app::usableDpi(*xft) && labFactor(*xft / app::kBaseDpi) ? int(*xft) : 0;
    if (xft && !(*xft <= 0) && dpi == 0 && !app::fontDpiVariable(env("QT_FONT_DPI"))
        && app::platformScalingOn(env("QT_ENABLE_HIGHDPI_SCALING"))) {
        setVariable("QT_FONT_DPI", QByteArray::number(int(app::kBaseDpi)));
        out.notes.push_back({Note::Why::DisplayDpiNotUsable, {}});
    }

    const double platform = platformRatio(dpi, env);
    const double user = app::scaleFactorVariable(env("QT_SCALE_FACTOR")).value_or(1.0);
    const auto factsAt = [&](double ratio, bool asLargeAsFits) {
        return app::ScreenFacts{screen->screenNow, screen->offersLabMode && switchesMode, screen->insets, ratio,
                                asLargeAsFits};
    };

    // The scale that fits, and the variables that give it where the toolkit
    // would draw another.
    const double toolkitRatio = platform * user;
    const auto finish = [&](const app::ScreenFacts &facts) {
        const app::WindowScale chosen = app::chooseWindowScale(facts);
        out.placement = {chosen, facts.insets};
        if (chosen.scale == toolkitRatio && chosen.scale >= 1.0) {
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
        return out;
    };

    // Per-screen factors replace the platform's on the screens they name. Where
    // every one that may reach the window's screen draws it whole as asked,
    // they are the toolkit's to apply, as the user's own choice; otherwise they
    // are kept out of its sight, and the window is drawn as without them.
    if (const std::optional<QByteArray> perScreen = env("QT_SCREEN_SCALE_FACTORS")) {
        const std::vector<double> factors = screenFactorsForTheWindow(*perScreen);
        if (!factors.empty()) {
            const double largest = *std::max_element(factors.begin(), factors.end()) * user;
            const bool asAsked = std::all_of(factors.begin(), factors.end(), [&](double factor) {
                const double ratio = factor * user;
                return ratio >= 1.0 && app::chooseWindowScale(factsAt(ratio, false)).scale == ratio;
            });
            if (asAsked) {
                out.placement = {app::chooseWindowScale(factsAt(largest, false)), screen->insets};
                return out;
            }
            out.notes.push_back({Note::Why::WouldNotFit, "QT_SCREEN_SCALE_FACTORS=" + shown(*perScreen)});
            setVariable("QT_SCREEN_SCALE_FACTORS", std::nullopt);
            return finish(factsAt(toolkitRatio, !switchesMode));
        }
    }

    // With the display kept as it is, the window as large as the screen takes.
    return finish(factsAt(toolkitRatio, !switchesMode));
}

QByteArray noteLine(const Note &note, bool english)
{
    switch (note.why) {
    case Note::Why::DisplayDpiNotUsable:
        return english ? "ohmlab: Xft.dpi of the display ignored: not a usable scale"
                       : "ohmlab: Xft.dpi экрана не учтён: непригодный масштаб";
    case Note::Why::WouldNotFit:
        return "ohmlab: " + note.values
            + (english ? " ignored: the window would not fit the screen"
                       : " не учтено: окно не поместилось бы на экране");
    case Note::Why::NotUsable:
        break;
    }
    return "ohmlab: " + note.values + (english ? " ignored: not a usable scale" : " не учтено: непригодный масштаб");
}

bool environmentStaysWhileToolkitStarts(const StartScale &scale, const Environment &environment)
{
    if (!scale.variables.empty())
        return false;
    // The startup notice's id, which the toolkit takes out; the theme named;
    // everything it finds the desktop by; a sandbox, where it takes the portal's theme.
    static constexpr const char *kChangedOrThemed[] = {"DESKTOP_STARTUP_ID", "QT_QPA_PLATFORMTHEME",
                                                       "XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION",
                                                       "GNOME_DESKTOP_SESSION_ID", "DESKTOP_SESSION", "SNAP", "FLATPAK_ID"};
    return std::none_of(std::begin(kChangedOrThemed), std::end(kChangedOrThemed), [&](const char *name) {
        const std::optional<QByteArray> value = environment(name);
        return value && !value->isEmpty();
    });
}

double toolkitFactorFor(double scale, double platformRatio)
{
    return platformRatio > 0 ? scale / platformRatio : scale;
}

ScaleVariables::ScaleVariables(const std::vector<Variable> &variables)
{
    const Environment now = processEnvironment();
    for (const Variable &variable : variables) {
        m_before.push_back({variable.name, now(variable.name)});
        set(variable);
    }
}

ScaleVariables::~ScaleVariables() { restore(); }

void ScaleVariables::restore()
{
    // Backwards, so that a variable set twice ends as it was before the first.
    for (auto it = m_before.rbegin(); it != m_before.rend(); ++it)
        set(*it);
    m_before.clear();
}

} // namespace start
