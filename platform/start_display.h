#pragma once

// The display the toolkit is about to draw on, as the lab finds it before the
// toolkit starts: whether there is one, what it is called, and what it says
// of its screen. Read on a connection of its own, closed again before the
// toolkit opens its own.

#include "platform/display_mode.h"

#include <QMargins>
#include <QSize>

#include <optional>
#include <string>
#include <string_view>

typedef struct _XDisplay Display;

namespace display {

// What the display says before the window exists, device pixels.
struct ScreenReading {
    QSize screenNow;            // the output the mode switch acts on, as it is now
    bool offersLabMode = false; // that output offers the size asked for
    QMargins insets;            // taken from that output by panels
    int xftDpi = 0;             // the Xft.dpi resource; 0 where there is none
};

// The Xft.dpi resource as the toolkit's X11 platform reads it from the
// server's resource string: a line "Xft.dpi:" and a tab, then a whole
// number; 0 where there is none.
int xftDpi(std::string_view resources);

class StartDisplay {
public:
    // Opens the X display that Qt's xcb platform will open (the -display
    // argument, else DISPLAY); none where Qt will use another platform
    // (the offscreen one of tests, Wayland, Windows).
    StartDisplay(int argc, char **argv);
    ~StartDisplay();
    StartDisplay(const StartDisplay &) = delete;
    StartDisplay &operator=(const StartDisplay &) = delete;

    // False when the X display Qt will use cannot be opened; a line on
    // stderr has said which.
    bool usable() const { return m_usable; }
    // The X display's name, for the lock and for connections of the
    // lab's own; empty where Qt will not draw on X11.
    const std::string &name() const { return m_name; }

    // What the display says, for the mode switch to `labMode`; nothing where
    // there is no X connection.
    std::optional<ScreenReading> read(ScreenSize labMode) const;
    // Brings another copy's window to the front.
    void raise(unsigned long window) const;
    // Done before the toolkit starts.
    void close();

private:
    Display *m_connection = nullptr;
    std::string m_name;
    bool m_usable = true;
};

} // namespace display
