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

namespace display {

// All the platform said of its screen, for the mode switch: its own values,
// which only the platform's half of the start reads.
struct PlatformScreen;

// What the display says before the window exists, device pixels.
struct ScreenReading {
    QSize screenNow;               // the output the mode switch acts on, as it is now
    bool offersLabMode = false;    // that output offers the size asked for
    QMargins insets;               // taken from that output by panels
    std::optional<double> xftDpi;  // the Xft.dpi resource as the toolkit reads it
    std::shared_ptr<const PlatformScreen> platform; // none where the platform said nothing more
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
    // made without the lock and a guardian. mustEnd() may then say so. The
    // backend made by displayMode() goes on on the toolkit's connection.
    void toolkitStarted(const std::string &platformName);

    // The display's name once it is checked and shared, for connections of
    // the lab's own; empty where there is none to share.
    const std::string &name() const { return m_name; }
    // The lock, for the guardian to share; -1 where there is none.
    int lockFd() const;

    // What the display says, for the mode switch to `labMode`; nothing where
    // there is no connection.
    std::optional<ScreenReading> read(ScreenSize labMode) const;

    // The lab's display backend, made once for the whole run. Given what
    // read() said, it switches by that, on the connection that read it, and
    // asks the server nothing more before its first switch; once the toolkit
    // runs, it goes on on the toolkit's connection (its screen taken to be
    // what that switch left). Without it, the platform's backend from the
    // moment the toolkit runs.
    std::unique_ptr<DisplayMode> displayMode(const std::optional<ScreenReading> &reading);

    // Done before the toolkit starts.
    void close();

    // Tells a later copy where to find this one's window.
    void windowShown(unsigned long window);

private:
    struct Platform; // each platform's own
    std::unique_ptr<Platform> m_platform;
    std::string m_name;
    std::optional<int> m_exitStatus;
};

} // namespace display
