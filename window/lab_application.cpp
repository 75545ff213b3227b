#include "window/lab_application.h"

#include "window/error_text.h"
#include "window/layout.h"
#include "window/reporter.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QList>

#include <utility>

namespace app {

namespace {
bool g_terminating = false;

QString missingFontText(const QString &path)
{
    return QStringLiteral("Не удалось загрузить шрифт %1.\n"
                          "Установите пакет fonts-liberation2: sudo apt install fonts-liberation2")
        .arg(QDir::toNativeSeparators(path));
}
} // namespace

LabApplication::LabApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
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
    g_terminating = true;
    QCoreApplication::exit(0);
}

void LabApplication::resetTerminating() { g_terminating = false; }

QString LabApplication::fontFolder()
{
    // A relative folder (a Windows install carries the faces beside the
    // program) counts from the program's own folder.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(OHM_FONT_DIR));
}

QStringList LabApplication::fontFiles()
{
    // Only the two faces the layout uses: regular, and bold italic.
    return {QStringLiteral("LiberationSans-Regular.ttf"), QStringLiteral("LiberationSans-BoldItalic.ttf")};
}

bool LabApplication::installFonts()
{
    static bool done = false;
    if (!done)
        done = installFontsFrom(fontFolder());
    return done;
}

bool LabApplication::installFontsFrom(const QString &folder)
{
    // The family the layout names: a file of another family would leave the
    // window to whatever the font database substitutes.
    const QString family = layout::fontFamily();
    QList<int> loaded;
    for (const QString &name : fontFiles()) {
        const QString path = QDir(folder).filePath(name);
        const int id = QFileInfo(path).isFile() ? QFontDatabase::addApplicationFont(path) : -1;
        if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(family)) {
            if (id >= 0)
                QFontDatabase::removeApplicationFont(id);
            for (const int earlier : std::as_const(loaded))
                QFontDatabase::removeApplicationFont(earlier);
            errorReporter().showError(applicationTitle(), missingFontText(path));
            return false;
        }
        loaded << id;
    }
    return true;
}

} // namespace app
