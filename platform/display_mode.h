#pragma once

#include <QtGlobal>

#include <memory>
#include <string>

namespace display {

struct ScreenSize {
    quint16 width = 0;
    quint16 height = 0;
    friend bool operator==(const ScreenSize &, const ScreenSize &) = default;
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
    virtual void setSize(quint16 width, quint16 height) = 0;
    // True when setSize(width, height) would really switch the display now:
    // the size exists and is not the one shown. Backends that cannot tell
    // say false.
    virtual bool switches(quint16 width, quint16 height) const
    {
        Q_UNUSED(width);
        Q_UNUSED(height);
        return false;
    }

    // The lab's switch and its way back. `saved` is the size found before the
    // switch, kept by the caller and handed down each time: a backend that
    // watches over the switch hands it on to its guardian, and the way back
    // is known as such, not guessed from the size asked for.
    virtual void switchTo(ScreenSize size, ScreenSize saved)
    {
        Q_UNUSED(saved);
        setSize(size.width, size.height);
    }
    virtual void restore(ScreenSize saved) { setSize(saved.width, saved.height); }
};

// Chooses the backend for the platform Qt draws on: XRandR on X11 (Qt's xcb
// platform), the system call on Windows, and one that only reports the
// primary QScreen's size anywhere else (Wayland, Xwayland, offscreen, or no
// QGuiApplication yet: 0 x 0). The X11 backend talks over Qt's own
// connection, so it is used only while the application object exists.
std::unique_ptr<DisplayMode> createPlatformDisplayMode();

// The one that only reports the primary QScreen's size.
std::unique_ptr<DisplayMode> createFixedDisplayMode();

// The platform's backend on a connection of its own to the named display
// (the one DISPLAY names when empty), for work done while the program ends;
// nothing where it cannot be opened, or on a platform without one.
std::unique_ptr<DisplayMode> openDisplayMode(const std::string &displayName);

// From now on, a connection to the display that breaks ends the process at
// once, quietly, instead of through exit(): for work done while the program
// is already exiting.
void exitQuietlyOnBrokenConnection();

} // namespace display
