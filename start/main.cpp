// The program, start to end.

#include "platform/display_mode.h"
#include "platform/display_mode_guarded.h"
#include "platform/start_display.h"
#include "platform/termination.h"
#include "start/start_scale.h"
#include "window/error_text.h"
#include "window/form1.h"
#include "window/lab_application.h"

#include <cstdio>

int main(int argc, char **argv)
{
    // The display the toolkit will draw on, opened before it starts, and the
    // only copy on it: another one is brought to the front instead.
    display::StartDisplay screen(argc, argv);
    if (const std::optional<int> end = screen.mustEnd())
        return *end;

    // The scale, from what the screen says, read once: the toolkit fixes its
    // own factor when the application object is made.
    const start::StartScale scale = start::chooseStartScale(
        screen.read({quint16(app::kLabMode.width()), quint16(app::kLabMode.height())}),
        start::processEnvironment());
    for (const QByteArray &note : scale.notes)
        std::fprintf(stderr, "%s\n", note.constData());
    start::ScaleVariables variables(scale.variables);
    screen.close();
    app::LabApplication application(argc, argv);
    variables.restore();
    // Where Qt opened X11 after all, the lock and the guardian all the same.
    screen.toolkitStarted(QGuiApplication::platformName().toStdString());
    if (const std::optional<int> end = screen.mustEnd())
        return *end;
    application.setApplicationName(app::applicationTitle());
    application.setDesktopFileName(QStringLiteral(OHM_APP_ID)); // Wayland matches the window to its entry by it
    application.setQuitOnLastWindowClosed(false); // closing Form1 ends the loop itself

    if (!app::LabApplication::installFonts())
        return 1; // the error box has said which font is missing

    // The display mode, watched over by a guardian that shares the lock.
    display::GuardedDisplayMode display(display::createPlatformDisplayMode(), screen.name(), screen.lockFd());
    {
        TForm1 window(display);
        app::closeOnTerminationSignals(&window);
        window.showCentred(scale.placement);
        app::closeWhenDestroyedFromOutside(window.shownWindow());
        screen.windowShown(window.shownWindow()->winId());
        application.exec();
    } // the window is hidden and destroyed here, which restores the display mode
    return 0;
}
