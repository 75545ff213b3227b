#include "platform/display_mode.h"
#include "window/error_text.h"
#include "window/form1.h"
#include "platform/guardian.h"
#include "window/lab_application.h"
#include "start/start_scale.h"
#include "platform/single_instance.h"
#include "platform/termination.h"

#include <memory>

int main(int argc, char **argv)
{
    if (app::isGuardianCall(argc, argv))
        return app::guardianMain(argc, argv);
    app::LabStart start(argc, argv); // a display to draw on, and no other copy on it
    if (start.mustEnd())
        return start.exitStatus();

    // Before the toolkit fixes its scale factor; read on the connection
    // already open, which the toolkit then replaces with its own.
    app::chooseStartScale(start.x11Connection());
    start.closeConnection();
    app::LabApplication application(argc, argv);
    app::restoreScaleEnvironment(); // the toolkit has read its scale factor by now
    application.setApplicationName(app::applicationTitle());
    application.setDesktopFileName(QStringLiteral(OHM_APP_ID)); // Wayland matches the window to its entry by it
    application.setQuitOnLastWindowClosed(false); // closing Form1 ends the loop itself

    if (!app::LabApplication::installFonts())
        return 1; // the error box has said which font is missing

    const std::unique_ptr<display::DisplayMode> display =
        start.displayMode(display::createPlatformDisplayMode());
    {
        TForm1 window(*display);
        app::closeOnTerminationSignals(&window);
        window.showCentred();
        app::closeWhenDestroyedFromOutside(window.shownWindow());
        start.windowShown(window.shownWindow()->winId());
        application.exec();
    } // the window is hidden and destroyed here, which restores the display mode
    return 0;
}
