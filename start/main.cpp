// The program, start to end.

#include "platform/display_mode.h"
#include "platform/display_mode_guarded.h"
#include "platform/font_config.h"
#include "platform/guardian.h"
#include "platform/message_language.h"
#include "platform/start_display.h"
#include "platform/termination.h"
#include "start/display_messages.h"
#include "start/options.h"
#include "start/start_scale.h"
#include "window/error_text.h"
#include "window/form1.h"
#include "window/lab_application.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

int main(int argc, char **argv)
{
    // Started again as the display's guardian, where that is this program.
    if (const std::optional<int> status = app::guardianRole(argc, argv))
        return *status;

    const app::Options options = app::parseOptions(std::vector<std::string_view>(argv + (argc > 0), argv + argc));
    const bool english = app::englishMessages();
    if (options.action == app::Options::Action::Refuse) {
        std::fputs(app::refusalText(options, english).c_str(), stderr);
        return app::kRefusedStatus; // before the display is opened, let alone switched
    }
    if (options.action != app::Options::Action::Run) {
        const std::string text = options.action == app::Options::Action::Help ? app::helpText(english)
                                                                              : app::versionText();
        std::fputs(text.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    // Read meanwhile; it must be done before the environment changes.
    app::FontConfigReading fontConfig;

    // The display the toolkit will draw on, opened before it starts, and the
    // only copy on it: another one is brought to the front instead.
    display::StartDisplay screen(argc, argv);
    const auto endNow = [&]() -> std::optional<int> {
        if (const std::optional<std::string> &name = screen.unopened())
            std::fputs(app::cannotOpenDisplayText(english, *name).c_str(), stderr);
        return screen.mustEnd();
    };
    if (const std::optional<int> end = endNow())
        return *end;

    // The scale, from what the screen says, read once: the toolkit fixes its
    // own factor when the application object is made.
    const display::ScreenSize labMode{quint16(app::kLabMode.width()), quint16(app::kLabMode.height())};
    const std::optional<display::ScreenReading> reading = screen.read(labMode, !options.keepDisplay);
    const start::StartScale scale = start::chooseStartScale(reading, start::processEnvironment(), !options.keepDisplay);
    for (const start::Note &note : scale.notes)
        std::fprintf(stderr, "%s\n", start::noteLine(note, english).constData());

    // The display mode, watched over by a guardian that shares the lock. It
    // is switched here, on the connection that read the screen, so that the
    // toolkit starts on the screen the window is shown on, and FormCreate
    // finds the switch made. Kept as it is, there is nothing to put back and
    // no guardian either.
    std::unique_ptr<display::DisplayMode> platform = screen.displayMode(reading);
    if (options.keepDisplay)
        platform = display::createKeptDisplayMode(std::move(platform));
    display::GuardedDisplayMode display(std::move(platform), screen.name(), screen.lockFd());
    if (reading && !options.keepDisplay)
        display.switchTo(labMode);
    screen.close();

    // The font reading looks at the environment: it ends first wherever the
    // environment may change before the toolkit has started, and otherwise
    // goes on beside the toolkit's start.
    if (!start::environmentStaysWhileToolkitStarts(scale, start::processEnvironment()))
        fontConfig.wait();
    start::ScaleVariables variables(scale.variables);
    app::LabApplication::installMessageFilter();
    app::LabApplication application(argc, argv);
    variables.restore();
    // Where Qt opened X11 after all, the lock and the guardian all the same.
    screen.toolkitStarted(QGuiApplication::platformName().toStdString());
    if (const std::optional<int> end = endNow()) {
        display.restoreSaved();
        return *end;
    }
    display.applicationStarted();
    app::restoreWhenSessionEnds(display);

    application.setApplicationName(app::applicationTitle());
    application.setDesktopFileName(QStringLiteral(OHM_APP_ID)); // Wayland matches the window to its entry by it
    application.setQuitOnLastWindowClosed(false); // closing Form1 ends the loop itself

    fontConfig.wait(); // before the first font
    if (!app::LabApplication::installFonts()) {
        display.restoreSaved();
        return 1; // the error box has said which font is missing
    }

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
