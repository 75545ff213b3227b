#include "start/start_scale.h"

#include <QtGlobal>

namespace start {

namespace {

int intValue(const std::optional<QByteArray> &value)
{
    // As qEnvironmentVariableIntValue reads it: 0 where it is no number.
    bool ok = false;
    const int n = value ? value->toInt(&ok, 0) : 0;
    return ok ? n : 0;
}

// The toolkit's factor for a screen of this logical dpi, before the user's
// own factor.
double platformRatio(int dpi, const Environment &environment)
{
    if (const auto scaling = environment("QT_ENABLE_HIGHDPI_SCALING"); scaling && intValue(scaling) == 0)
        return 1.0;
    if (const int font = intValue(environment("QT_FONT_DPI")); font > 0)
        dpi = font;
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

double userFactor(const Environment &environment)
{
    bool ok = false;
    const double f = environment("QT_SCALE_FACTOR").value_or(QByteArray()).toDouble(&ok);
    return ok && f > 0 ? f : 1.0;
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

StartScale chooseStartScale(const std::optional<display::ScreenReading> &screen, const Environment &environment)
{
    StartScale out;
    if (!screen || environment("QT_SCREEN_SCALE_FACTORS") || environment("QT_USE_PHYSICAL_DPI"))
        return out;
    const double platform = platformRatio(screen->xftDpi, environment);
    const app::ScreenFacts facts{screen->screenNow, screen->offersLabMode, screen->insets,
                                 platform * userFactor(environment)};
    const app::WindowScale chosen = app::chooseWindowScale(facts);
    out.placement = {chosen, facts.insets};
    if (chosen.scale == facts.desktopRatio && chosen.scale >= 1.0) {
        // The toolkit gives this scale by itself.
    } else if (chosen.scale <= 1.0) {
        // Unscaled, exactly as on a 96 dpi desktop: with the toolkit's scaling
        // active even at a product of 1, text would be drawn without hinting.
        // The toolkit paints no widget smaller than that; below 1 the window
        // is drawn smaller by a view of its own (ScaledView).
        out.variables = {{"QT_ENABLE_HIGHDPI_SCALING", QByteArray("0")}, {"QT_SCALE_FACTOR", std::nullopt}};
    } else {
        out.variables = {
            {"QT_SCALE_FACTOR", QByteArray::number(toolkitFactorFor(chosen.scale, platform), 'g', 17)},
            // The platform's factor unrounded, so that the product is the scale chosen.
            {"QT_SCALE_FACTOR_ROUNDING_POLICY", QByteArray("PassThrough")},
        };
    }
    return out;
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
    for (const Variable &variable : m_before)
        set(variable);
    m_before.clear();
}

} // namespace start
