#pragma once

// The lab's display: the platform backend, watched over so that the lab's
// switch comes back however the program ends. It is the one owner of the
// mode saved at the switch.
//  - switchTo() saves the mode shown and switches. Before a switch that
//    really changes the screen, a guardian process is started with the saved
//    mode (see guardian.h); it restores that mode if the program dies without
//    doing so. The switch waits until it listens; where none can start, the
//    program says so once on stderr and switches all the same. One that dies
//    meanwhile is reaped at once and another takes its place.
//  - restoreSaved() is the way back: the saved mode itself (its refresh rate
//    too), and the guardian released once the screen shows it; where it does
//    not, the guardian stays to set it once the program has ended.
//  - When the program ends through exit() with the switch still in effect
//    (Qt does so on a broken X connection), the saved mode is restored first
//    through a new connection of its own, and the guardian is released.
// Where the backend switches nothing (Wayland, Xwayland, no 1024 x 768, the
// screen already at that size), no guardian is started.

#include "platform/display_mode.h"

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace app {
class Guardian;
class GuardianEndWatch;
}

namespace display {

class GuardedDisplayMode final : public DisplayMode {
public:
    // `displayName` names the X display for connections of its own (empty:
    // the one DISPLAY names); `sharedFd`, when not -1, is handed on to the
    // guardian, which holds it until it ends.
    GuardedDisplayMode(std::unique_ptr<DisplayMode> inner, std::string displayName, int sharedFd = -1);
    ~GuardedDisplayMode() override;
    GuardedDisplayMode(const GuardedDisplayMode &) = delete;
    GuardedDisplayMode &operator=(const GuardedDisplayMode &) = delete;

    ScreenSize screenSize() const override;
    void setSize(std::uint16_t width, std::uint16_t height) override;
    bool switches(std::uint16_t width, std::uint16_t height) const override;
    Mode currentMode() const override;
    void restore(const Mode &mode) override;
    bool shows(const Mode &mode) const override;

    // Saves the mode shown now and switches to `size`. Asked again for the
    // same size while that saved mode is held, it changes nothing: the mode
    // saved stays the one shown before the first switch.
    void switchTo(ScreenSize size);

    // Once the application object exists: a guardian started before it is
    // watched from then on.
    void applicationStarted();
    // Sets the saved mode back, once.
    void restoreSaved();
    // The mode saved at the switch; empty before it and after the way back.
    const std::optional<Mode> &saved() const { return m_saved; }

    // The running guardian's process id; 0 when there is none.
    pid_t guardianPid() const;

private:
    static void restoreAtExit();
    void release();
    void startGuardian();
    void watchGuardian();
    void guardianGone();

    std::unique_ptr<DisplayMode> m_inner;
    std::string m_displayName;
    int m_sharedFd;
    std::optional<Mode> m_saved;
    std::optional<ScreenSize> m_asked; // the size switchTo() was asked for, while m_saved is held
    bool m_switched = false; // a switch of ours is in effect, watched over
    std::unique_ptr<app::Guardian> m_guardian;
    std::unique_ptr<app::GuardianEndWatch> m_guardianWatch;
};

} // namespace display
