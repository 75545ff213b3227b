#include "window/lab_application.h"

#include "window/error_text.h"
#include "window/layout.h"
#include "window/reporter.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QList>
#include <QTranslator>

#include <memory>
#include <utility>

namespace app {

namespace {
bool g_terminating = false;

QString missingFontText(const QString &path)
{
#ifdef Q_OS_WIN
    // The faces travel inside the program: only a damaged copy lacks them.
    return QStringLiteral("Не удалось загрузить шрифт %1.\n"
                          "Программа повреждена: установите её заново.")
        .arg(QDir::toNativeSeparators(path));
#else
    return QStringLiteral("Не удалось загрузить шрифт %1.\n"
                          "Установите пакет fonts-liberation2: sudo apt install fonts-liberation2")
        .arg(QDir::toNativeSeparators(path));
#endif
}

QString toolkitTranslationsFolder()
{
#ifdef OHM_TOOLKIT_TRANSLATIONS
    return QStringLiteral(OHM_TOOLKIT_TRANSLATIONS);
#else
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
}
} // namespace

QByteArray LabApplication::platformWithFreeType(const QByteArray &asked)
{
    const QByteArray windows = QByteArrayLiteral("windows");
    const QByteArray engine = QByteArrayLiteral("fontengine=freetype");
    if (asked.isEmpty() || asked == windows)
        return windows + ':' + engine;
    if (asked.startsWith(windows + ':') && !asked.contains("fontengine="))
        return asked + ',' + engine;
    return asked;
}

int &LabApplication::beforeToolkit(int &argc)
{
#ifdef Q_OS_WIN
    // GDI measures Liberation Sans a few pixels wider than FreeType does on
    // Linux; FreeType here lays the window out as there.
    qputenv("QT_QPA_PLATFORM", platformWithFreeType(qgetenv("QT_QPA_PLATFORM")));
#endif
    return argc;
}

LabApplication::LabApplication(int &argc, char **argv)
    : QApplication(beforeToolkit(argc), argv)
{
    installToolkitTranslations();
}

namespace {
QtMessageHandler g_earlierHandler = nullptr;

void filterMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (LabApplication::isRuntimeDirNotice(type, message))
        return;
    if (g_earlierHandler)
        g_earlierHandler(type, context, message);
}
} // namespace

bool LabApplication::isRuntimeDirNotice(QtMsgType type, const QString &message)
{
    // Only "not set": a variable that names a missing or foreign folder is
    // a fault of the session worth seeing.
    return type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set, "));
}

void LabApplication::installMessageFilter()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    g_earlierHandler = qInstallMessageHandler(filterMessage);
}

bool LabApplication::installToolkitTranslations()
{
    // Every text of the lab is Russian, whatever the desktop's language.
    QCoreApplication *application = QCoreApplication::instance();
    const QString name = QStringLiteral("qtbase_ru");
    if (!application || application->findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly))
        return application != nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, toolkitTranslationsFolder()))
        return false;
    translator->setObjectName(name);
    translator->setParent(application);
    QCoreApplication::installTranslator(translator.release());
    return true;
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
