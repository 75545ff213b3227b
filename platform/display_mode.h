#pragma once

// Free of Qt: the guardian, a program of its own without the toolkit,
// restores through the same backend.

#include <cstdint>
#include <memory>
#include <string>

namespace display {

struct ScreenSize {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    friend bool operator==(const ScreenSize &, const ScreenSize &) = default;
};

// A mode the screen shows, as much of it as is needed to show it again: its
// size, and, where the backend knows them, its refresh rate (in mHz) and the
// server's own number for it. Zero where unknown.
struct Mode {
    ScreenSize size;
    std::uint32_t refreshMilliHz = 0;
    unsigned long id = 0;
    friend bool operator==(const Mode &, const Mode &) = default;
};

// The two display operations the lab needs. Failures are silent by design:
// where a size cannot be set, nothing changes and nothing is reported.
class DisplayMode {
public:
    virtual ~DisplayMode() = default;
    // Width and height of the primary screen in pixels, as it is now.
    virtual ScreenSize screenSize() const = 0;
    // Sets the primary screen to this width and height, dynamically (not stored
    // in any saved display settings); depth and refresh rate are left alone.
    virtual void setSize(std::uint16_t width, std::uint16_t height) = 0;
    // True when setSize(width, height) would really switch the display now:
    // the size exists and is not the one shown. Backends that cannot tell
    // say false.
    virtual bool switches(std::uint16_t, std::uint16_t) const { return false; }

    // The mode shown now, to be set again later with restore().
    virtual Mode currentMode() const { return {screenSize()}; }
    // Shows `mode` again: that very mode where the screen still offers it,
    // else its size at the refresh rate nearest to it.
    virtual void restore(const Mode &mode) { setSize(mode.size.width, mode.size.height); }
};

// Chooses the backend for the platform Qt draws on: XRandR on X11 (Qt's xcb
// platform), the system call on Windows, and one that only reports the
// primary QScreen's size anywhere else (Wayland, Xwayland, offscreen, or no
// QGuiApplication yet: 0 x 0). The X11 backend talks over Qt's own
// connection, so it is used only while the application object exists.
std::unique_ptr<DisplayMode> createPlatformDisplayMode();

// For a program that makes its backend before the application object: the
// one that only reports until that object exists, then the one
// createPlatformDisplayMode() gives, made once, at its first use.
std::unique_ptr<DisplayMode> createDeferredPlatformDisplayMode();

// The one that only reports the primary QScreen's size.
std::unique_ptr<DisplayMode> createFixedDisplayMode();

// `platform` kept as it is (--keep-display): its size is read as always, and
// never set; it switches nothing, so no guardian watches over it either.
std::unique_ptr<DisplayMode> createKeptDisplayMode(std::unique_ptr<DisplayMode> platform);

// The platform's backend on a connection of its own to the named display
// (the one DISPLAY names when empty), for work done while the program ends;
// nothing where it cannot be opened, or on a platform without one.
std::unique_ptr<DisplayMode> openDisplayMode(const std::string &displayName);

// From now on, a connection to the display that breaks ends the process at
// once, quietly, instead of through exit(): for work done while the program
// is already exiting.
void exitQuietlyOnBrokenConnection();

} // namespace display
