// The program, start to end.

#include "platform/display_mode.h"
#include "platform/display_mode_guarded.h"
#include "platform/guardian.h"
#include "platform/single_instance.h"
#include "platform/start_display.h"
#include "platform/termination.h"
#include "start/start_scale.h"
#include "window/error_text.h"
#include "window/form1.h"
#include "window/lab_application.h"

int main(int argc, char **argv)
{
    if (app::isGuardianCall(argc, argv))
        return app::guardianMain(argc, argv);

    // The display the toolkit will draw on, opened before it starts.
    display::StartDisplay screen(argc, argv);
    if (!screen.usable())
        return 1;

    // The only copy on it: another one is brought to the front instead.
    app::SingleInstance lock(app::lockDirectory(), screen.name());
    if (!lock.held()) {
        if (const std::optional<unsigned long> window = lock.holdersWindow(3000))
            screen.raise(*window);
        return 0;
    }

    // The scale, from what the screen says, read once: the toolkit fixes its
    // own factor when the application object is made.
    const start::StartScale scale = start::chooseStartScale(
        screen.read({quint16(app::kLabMode.width()), quint16(app::kLabMode.height())}),
        start::processEnvironment());
    start::ScaleVariables variables(scale.variables);
    screen.close();
    app::LabApplication application(argc, argv);
    variables.restore();
    application.setApplicationName(app::applicationTitle());
    application.setDesktopFileName(QStringLiteral(OHM_APP_ID)); // Wayland matches the window to its entry by it
    application.setQuitOnLastWindowClosed(false); // closing Form1 ends the loop itself

    if (!app::LabApplication::installFonts())
        return 1; // the error box has said which font is missing

    // The display mode, watched over by a guardian that shares the lock.
    display::GuardedDisplayMode display(display::createPlatformDisplayMode(), screen.name(), lock.lockFd());
    {
        TForm1 window(display);
        app::closeOnTerminationSignals(&window);
        window.showCentred(scale.placement);
        app::closeWhenDestroyedFromOutside(window.shownWindow());
        lock.publishWindow(window.shownWindow()->winId());
        application.exec();
    } // the window is hidden and destroyed here, which restores the display mode
    return 0;
}
