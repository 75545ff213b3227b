/*
 * Passes events to the toolkit inside a catch-all, keeps a process-wide flag that the program is
 * ending, and registers the embedded fonts once. An exception out of a handler is reported and its
 * event counts as unhandled, so the event loop goes on.
 */
#include "app/lab_application.h"

#include "app/reporter.h"
#include "app/start_scale.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QResource>

namespace app {

namespace {
bool g_terminating = false;
}

LabApplication::LabApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The toolkit has read its scale factor by now.
    restoreScaleEnvironment();
}

bool LabApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

bool LabApplication::terminating() { return g_terminating; }

void LabApplication::terminate()
{
    // Raised before exit(), which only tells the event loop to return, so code still running can
    // see it.
    g_terminating = true;
    QCoreApplication::exit(0);
}

void LabApplication::resetTerminating() { g_terminating = false; }

void LabApplication::installFonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (QDirIterator it(QStringLiteral(":/fonts")); it.hasNext();) {
        const QResource font(it.next());
        // Uncompressed data is used in place without a copy; compressed data needs unpacking
        // first.
        if (font.compressionAlgorithm() == QResource::NoCompression)
            QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                reinterpret_cast<const char *>(font.data()), qsizetype(font.size())));
        else
            QFontDatabase::addApplicationFontFromData(font.uncompressedData());
    }
}

} // namespace app
