#pragma once

// How large the whole window is drawn. The layout is in pixels at 96 dpi;
// the window is shown at one scale for all of it, chosen once at start from
// what the display reports, before the toolkit fixes its own factor.

#include "window/layout.h"

#include <QMargins>
#include <QPoint>
#include <QSize>

namespace app {

// The display mode the lab asks for at start.
inline constexpr QSize kLabMode{1024, 768};

// What the display tells about the desktop before the window exists.
struct ScreenFacts {
    QSize screenNow;               // the primary screen now, device pixels
    bool labModeAvailable = false; // the display will be switched to kLabMode
    QMargins insets;               // taken from the screen by panels, device pixels
    double desktopRatio = 1.0;     // device pixels per layout pixel the desktop asks for
    bool asLargeAsFits = false;    // the display is kept as it is: the window fills what it may
};

struct WindowScale {
    double scale = 1.0; // device pixels per layout pixel, for the whole window
    QSize client;       // the window's client area, device pixels
    QSize outer;        // with the frame allowed for, device pixels
};

// The screen the lab runs on once the display mode is set, device pixels.
QSize runningScreen(const ScreenFacts &facts);

// The window manager's frame allowed for, device pixels: the layout's own
// frame (8 px borders and a 30 px title) at the desktop's ratio, rounded up.
QSize frameAllowance(double desktopRatio);

// The desktop's ratio where the framed window fits the available area of the
// running screen; otherwise the largest multiple of 1/20 at which it fits,
// smaller than 1 where even the layout's own size does not fit. Never below
// kSmallestScale, whatever the desktop asks. With asLargeAsFits, where the
// desktop's ratio leaves room, the largest multiple of 1/4 above it that fits
// (up to kLargestScale).
WindowScale chooseWindowScale(const ScreenFacts &facts);
inline constexpr double kSmallestScale = 0.5;
inline constexpr double kLargestScale = 4.0; // the most a window is enlarged to

// Top-left corner, in logical pixels, that centres a window of the layout's
// outer size on the available area of a screen of `screen` device pixels
// shown at `scale`; a negative offset becomes the area's edge.
QPoint centredPosition(QSize screen, QMargins insets, double scale);
// The same for a window whose outer size, frame included, is `outer`
// logical pixels: once the window manager has framed it, its real frame.
QPoint centredPosition(QSize screen, QMargins insets, double scale, QSize outer);

// Where the window goes once the window manager has framed it, logical
// pixels (device pixels at `scale` 1): where its frame's margins and the
// client fit the available area together, the framed window centred on it
// (`framed`, the frame's top-left); otherwise, with no frame or one no
// screen could hold (margins any other client of the display may write),
// the client area centred as if there were no frame (its top-left).
struct FramedPlace {
    bool framed = false;
    QPoint topLeft;
    friend bool operator==(const FramedPlace &, const FramedPlace &) = default;
};
FramedPlace placeInFrame(QSize screen, QMargins insets, double scale, QSize client, QMargins frame);

// Top-left corner, in device pixels, that centres a window of `outer` device
// pixels (frame included) on the available area; a negative offset becomes
// the area's edge.
QPoint centredDevicePosition(QSize screen, QMargins insets, QSize outer);

// Where and how large the window is shown: the scale chosen at start and the
// available-area insets found then, device pixels. By default scale 1 at the
// layout's sizes, on the whole screen.
struct WindowPlacement {
    WindowScale scale{1.0, layout::kClientSize, layout::kOuterSize};
    QMargins insets;
};

} // namespace app
