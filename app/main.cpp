#include "app/display_mode.h"
#include "app/error_text.h"
#include "app/form1.h"
#include "app/guardian.h"
#include "app/lab_application.h"
#include "app/single_instance.h"
#include "app/termination.h"

#include <memory>

int main(int argc, char **argv)
{
    if (app::isGuardianCall(argc, argv))
        return app::guardianMain(argc, argv);
    app::LabStart start(argc, argv); // a display to draw on, and no other copy on it
    if (start.mustEnd())
        return start.exitStatus();

    app::LabApplication application(argc, argv);
    application.setApplicationName(app::applicationTitle());
    application.setQuitOnLastWindowClosed(false); // closing Form1 ends the loop itself

    app::LabApplication::installFonts();

    const std::unique_ptr<display::DisplayMode> display =
        start.displayMode(display::createPlatformDisplayMode());
    {
        TForm1 window(*display);
        app::closeOnTerminationSignals(&window);
        app::closeWhenDestroyedFromOutside(&window);
        window.showCentred();
        start.windowShown(window.winId());
        application.exec();
    } // the window is hidden and destroyed here, which restores the display mode
    return 0;
}
