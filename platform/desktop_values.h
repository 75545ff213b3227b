#pragma once

// Values other programs hand the lab at start: root-window properties any
// client of the display may write, and the toolkit's scale variables. Each
// is range-checked here; a value out of range counts as absent.

#include <QByteArray>
#include <QMargins>
#include <QRect>

#include <optional>
#include <span>
#include <string_view>

namespace app {

// The factors a window of the layout can be drawn at: below the least it is
// smaller than an icon, above the most larger than any screen.
inline constexpr double kLeastUsableFactor = 0.1;
inline constexpr double kMostUsableFactor = 10.0;
// The dpi the toolkit counts as a factor of 1.
inline constexpr double kBaseDpi = 96.0;

bool usableFactor(double factor); // finite and within the two above
bool usableDpi(double dpi);       // a usable factor of kBaseDpi

// The work area of the current desktop, from the format-32 items of the root
// window's _NET_WORKAREA and _NET_CURRENT_DESKTOP as Xlib hands them over
// (each CARDINAL in a long, sign-extended). None where either makes no sense:
// a desktop beyond the list, a rectangle outside X11's 16-bit coordinates
// or empty. No current desktop means the first.
std::optional<QRect> currentWorkArea(std::span<const long> workArea, std::span<const long> currentDesktop);

// The panels' share of `output`: what the work area leaves of it on each
// side. None where there is no work area or it does not cover at least half
// of the output each way (a work area spanning several monitors, say).
QMargins workAreaInsets(const std::optional<QRect> &work, QRect output);

// Insets measured on an output carried over to that output as the window
// will be shown on it, `target` in size (after the display's switch): the
// panels keep to their edges. None where they would not leave at least half
// of it each way.
QMargins insetsFittedTo(QMargins insets, QSize target);

// Whether the window manager's properties of the root window count: the
// root's _NET_SUPPORTING_WM_CHECK names a window (`named`) whose own
// _NET_SUPPORTING_WM_CHECK (`itsOwn`, nothing where the window is gone)
// names that window itself. A manager that died leaves them stale.
bool windowManagerLive(std::optional<unsigned long> named, std::optional<unsigned long> itsOwn);

// The Xft.dpi the toolkit's X11 platform takes from the resource string: the
// last line "Xft.dpi:", a tab and a number, a whole number as written, a
// decimal rounded to the nearest whole (halves away from zero); none where no
// line gives a number. A number the toolkit cannot round into an int comes
// back as it is.
std::optional<double> xftDpiAsToolkitReads(std::string_view resources);
// The same where it is a usable dpi, as a whole number; 0 where there is
// none or it is out of range.
int xftDpi(std::string_view resources);

// The toolkit's own scale variables as it reads them, each from its text
// (nullopt: not set).
// QT_SCALE_FACTOR: any number the C locale reads, nan and inf included.
std::optional<double> scaleFactorVariable(const std::optional<QByteArray> &text);
// QT_FONT_DPI: a whole number (decimal, 0x hex or 0 octal) above 0.
std::optional<int> fontDpiVariable(const std::optional<QByteArray> &text);
// QT_ENABLE_HIGHDPI_SCALING: off only for a whole number of 0 or below.
bool platformScalingOn(const std::optional<QByteArray> &text);

// Whether the toolkit would draw a usable window with the variable as set:
// unset, or a value it reads and that lies within the usable range.
bool scaleFactorUsable(const std::optional<QByteArray> &text);
bool fontDpiUsable(const std::optional<QByteArray> &text);
// QT_SCREEN_SCALE_FACTORS ("1.5;2" or "name=1.5;..."): every factor the
// toolkit takes from it (a number above 0) within the usable range.
bool screenFactorsUsable(const std::optional<QByteArray> &text);

} // namespace app
