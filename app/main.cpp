#include "app/display_mode.h"
#include "app/error_text.h"
#include "app/form1.h"
#include "app/lab_application.h"
#include "app/options.h"
#include "app/start_scale.h"
#include "app/single_instance.h"
#include "app/termination.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// --keep-display: the size is read as always, and never set.
class KeptDisplayMode final : public display::DisplayMode {
public:
    explicit KeptDisplayMode(std::unique_ptr<display::DisplayMode> platform) : m_platform(std::move(platform)) {}
    display::ScreenSize screenSize() const override { return m_platform->screenSize(); }
    void setSize(quint16, quint16) override {}

private:
    std::unique_ptr<display::DisplayMode> m_platform;
};

} // namespace

int main(int argc, char **argv)
{
    const app::Options options = app::parseOptions(std::vector<std::string_view>(argv + (argc > 0), argv + argc));
    if (options.action != app::Options::Action::Run) {
        const std::string text = options.action == app::Options::Action::Help
            ? app::helpText(app::englishMessages(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")))
            : app::versionText();
        std::fputs(text.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    app::LabStart start(argc, argv); // a display to draw on, and no other copy on it
    if (start.mustEnd())
        return start.exitStatus();

    // Before the toolkit fixes its scale factor; read on the connection
    // already open, which the toolkit then replaces with its own.
    app::chooseStartScale(start.x11Connection(), !options.keepDisplay);
    start.closeConnection();
    app::LabApplication::installMessageFilter();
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

    // Nothing to put back when the display is kept, so no guardian either.
    const std::unique_ptr<display::DisplayMode> display = options.keepDisplay
        ? std::make_unique<KeptDisplayMode>(display::createPlatformDisplayMode())
        : start.displayMode(display::createPlatformDisplayMode());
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
