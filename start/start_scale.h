#pragma once

// The window's scale, chosen once before the toolkit starts from what the
// screen says, and the toolkit's variables that give it. The toolkit fixes
// its scale factor when the application object is made, from its variables
// and the screen; where the scale chosen differs from what it would apply by
// itself, the variables tell it.

#include "platform/start_display.h"
#include "window/window_scale.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <vector>

namespace start {

// One variable of the environment: its value, or unset.
struct Variable {
    const char *name;
    std::optional<QByteArray> value;
};

// What a variable holds now; nothing where it is not set.
using Environment = std::function<std::optional<QByteArray>(const char *name)>;
// The process's own.
Environment processEnvironment();

// A value the toolkit is kept from, said on stderr.
struct Note {
    enum class Why { NotUsable, DisplayDpiNotUsable, WouldNotFit };
    Why why = Why::NotUsable;
    QByteArray values; // "NAME=value, ...", as a terminal may show them
};

struct StartScale {
    app::WindowPlacement placement;  // for the window
    std::vector<Variable> variables; // to set, in this order, before the application object is made
    std::vector<Note> notes;         // for stderr
};

// The line a note prints, without its line feed: Russian unless `english`.
QByteArray noteLine(const Note &note, bool english);

// From what the screen says (nothing where it was not read) and the
// environment as it is. Scale variables the toolkit would draw no usable
// window with (nor one below the window's smallest scale) are taken out of
// its sight, and so is such an Xft.dpi, and per-screen factors under which
// the window would not fit the screen. Beyond that, leaves everything as the
// toolkit would have it where the screen was not read, or the user set
// physical-dpi scaling.
// With `switchesMode` false the screen is taken at the size it has now, and
// the window drawn as large as it takes.
StartScale chooseStartScale(const std::optional<display::ScreenReading> &screen, const Environment &environment,
                            bool switchesMode = true);

// Whether the environment stays as it is from now until the application
// object has been made: no scale variables of ours to set, and nothing the
// toolkit is known to change while it starts. It takes DESKTOP_STARTUP_ID
// out, and a desktop's theme (one named, or found from the desktop) may set
// variables of its own; only with its own plain theme does it set none.
bool environmentStaysWhileToolkitStarts(const StartScale &scale, const Environment &environment);

// The toolkit's own factor (QT_SCALE_FACTOR) that turns the factor the
// platform applies by itself into `scale`.
double toolkitFactorFor(double scale, double platformRatio);

// Sets the variables for as long as it lives, or until restore(), which puts
// back what was there before the first of them: the application object reads them when it is made,
// and programs the lab starts (the calculator) must see the desktop's own.
class ScaleVariables {
public:
    explicit ScaleVariables(const std::vector<Variable> &variables);
    ~ScaleVariables();
    ScaleVariables(const ScaleVariables &) = delete;
    ScaleVariables &operator=(const ScaleVariables &) = delete;
    void restore();

private:
    std::vector<Variable> m_before;
};

} // namespace start
