#include "app/display_mode.h"
#include "app/error_text.h"
#include "app/form1.h"
#include "app/lab_application.h"
#include "app/termination.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>

#include <memory>

int main(int argc, char **argv)
{
    app::LabApplication application(argc, argv);
    application.setApplicationName(app::titleFromExecutable(QString::fromLocal8Bit(argv[0])));
    application.setQuitOnLastWindowClosed(false); // closing Form1 ends the loop itself

    // "Arial" of the layout is the embedded Liberation Sans.
    for (QDirIterator it(QStringLiteral(":/fonts")); it.hasNext();)
        QFontDatabase::addApplicationFont(it.next());
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));

    const std::unique_ptr<display::DisplayMode> display = display::createPlatformDisplayMode();
    {
        TForm1 window(*display);
        app::closeOnTerminationSignals(&window);
        window.showCentred();
        application.exec();
    } // the window is hidden and destroyed here, which restores the display mode
    return 0;
}
