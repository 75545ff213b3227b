#include "app/display_mode.h"
#include "app/error_text.h"
#include "app/form1.h"
#include "app/lab_application.h"
#include "app/start_scale.h"
#include "app/termination.h"

#include <memory>

int main(int argc, char **argv)
{
    app::chooseStartScale(argc, argv); // before the toolkit fixes its scale factor
    app::LabApplication application(argc, argv);
    application.setApplicationName(app::applicationTitle());
    application.setDesktopFileName(QStringLiteral(OHM_APP_ID)); // Wayland matches the window to its entry by it
    application.setQuitOnLastWindowClosed(false); // closing Form1 ends the loop itself

    if (!app::LabApplication::installFonts())
        return 1; // the error box has said which font is missing

    const std::unique_ptr<display::DisplayMode> display = display::createPlatformDisplayMode();
    {
        TForm1 window(*display);
        app::closeOnTerminationSignals(&window);
        window.showCentred();
        application.exec();
    } // the window is hidden and destroyed here, which restores the display mode
    return 0;
}
