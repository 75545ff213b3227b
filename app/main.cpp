#include "app/display_mode.h"
#include "app/error_text.h"
#include "app/form1.h"
#include "app/lab_application.h"
#include "app/start_scale.h"
#include "app/single_instance.h"
#include "app/termination.h"

#include <memory>

int main(int argc, char **argv)
{
    app::LabStart start(argc, argv); // a display to draw on, and no other copy on it
    if (start.mustEnd())
        return start.exitStatus();

    // Before the toolkit fixes its scale factor; read on the connection
    // already open, which the toolkit then replaces with its own.
    app::chooseStartScale(start.x11Connection());
    start.closeConnection();
    app::LabApplication application(argc, argv);
    // Where Qt opened X11 after all, the lock and the guardian all the same.
    start.toolkitStarted(QGuiApplication::platformName().toStdString());
    if (start.mustEnd())
        return start.exitStatus();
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
