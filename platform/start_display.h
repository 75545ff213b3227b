#pragma once

// The display the lab starts on, settled before the toolkit starts: that
// there is one to draw on, that this is the only copy of the lab on it, and
// what it says of its screen. Read on a connection of its own, closed again
// before the toolkit opens its own.

#include "platform/display_mode.h"

#include <QMargins>
#include <QSize>

#include <memory>
#include <optional>
#include <string>

typedef struct _XDisplay Display;

namespace app {
class SingleInstance;
}

namespace display {

class GuardedDisplayMode;

// What the display says before the window exists, device pixels.
struct ScreenReading {
    QSize screenNow;               // the output the mode switch acts on, as it is now
    bool offersLabMode = false;    // that output offers the size asked for
    QMargins insets;               // taken from that output by panels
    std::optional<double> xftDpi;  // the Xft.dpi resource as the toolkit reads it
    // All the X server said, for the mode switch; none off X11.
    std::shared_ptr<const x11::ScreenState> x11;
};

class StartDisplay {
public:
    // Where Qt will end on X11 (its platform list followed as Qt follows
    // it), opens the X display it will open, takes the lock on it, and
    // brings another copy's window to the front where that copy holds it.
    // Elsewhere (the offscreen platform of tests, Wayland, Windows) nothing.
    StartDisplay(int argc, char **argv);
    ~StartDisplay();
    StartDisplay(const StartDisplay &) = delete;
    StartDisplay &operator=(const StartDisplay &) = delete;

    // The exit status when the program must end now: 1 where the display
    // cannot be opened (a line on stderr says which), 0 where another copy
    // runs.
    std::optional<int> mustEnd() const { return m_exitStatus; }

    // Once the toolkit runs: where it did open X11 after all though another
    // platform was foreseen, the same checks now, so that a switch is never
    // made without the lock and a guardian. mustEnd() may then say so.
    void toolkitStarted(const std::string &platformName);

    // The X display's name once it is checked and shared, for connections of
    // the lab's own; empty where the lab does not draw on X11.
    const std::string &name() const { return m_display; }
    // The lock, for the guardian to share; -1 where there is none.
    int lockFd() const;

    // What the display says, for the mode switch to `labMode`; nothing where
    // there is no connection.
    std::optional<ScreenReading> read(ScreenSize labMode) const;
    // Switches `display` to `size` on this connection, by what read() said,
    // so that the toolkit starts on the screen the window is shown on; the
    // display keeps the mode saved and its guardian, and only reports from
    // then on until it is given the toolkit's backend. Returns what the
    // screen is then, for that backend (nothing where the server must be
    // asked again); where nothing can switch here, what `reading` said, and
    // `display` is left alone.
    std::shared_ptr<const x11::ScreenState> switchMode(GuardedDisplayMode &display, ScreenSize size,
                                                       const ScreenReading &reading);
    // Done before the toolkit starts.
    void close();

    // Tells a later copy where to find this one's window.
    void windowShown(unsigned long window);

private:
    void checkX11();

    Display *m_connection = nullptr;
    std::string m_x11Name; // the display Qt's xcb platform would open
    std::string m_display; // set once X11 is checked and shared
    std::unique_ptr<app::SingleInstance> m_lock;
    std::optional<int> m_exitStatus;
};

} // namespace display
