#pragma once

// The program's display mode: the platform backend, watched over so that the
// lab's switch comes back however the program ends.
//  - Before a switch that really changes the screen, a guardian process is
//    started with the saved size it is handed (see guardian.h); it restores
//    that size if the program dies without doing so.
//  - When the program ends through exit() with the switch still in effect
//    (Qt does so on a broken X connection), the saved size is restored first
//    through a new connection of its own, and the guardian is released.
//  - The restore releases the guardian.
// Where the backend switches nothing (Wayland, Xwayland, no 1024 x 768, the
// screen already at that size), no guardian is started.

#include "platform/display_mode.h"

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace app {
class Guardian;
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
    void setSize(quint16 width, quint16 height) override;
    bool switches(quint16 width, quint16 height) const override;
    void switchTo(ScreenSize size, ScreenSize saved) override;
    void restore(ScreenSize saved) override;

    // The running guardian's process id; 0 when there is none.
    pid_t guardianPid() const;

private:
    static void restoreAtExit();
    void release();

    std::unique_ptr<DisplayMode> m_inner;
    std::string m_displayName;
    int m_sharedFd;
    // While a switch of ours is in effect: the caller's saved size, for the
    // restore at exit.
    std::optional<ScreenSize> m_saved;
    std::unique_ptr<app::Guardian> m_guardian;
};

} // namespace display
