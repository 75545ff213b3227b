#pragma once

#include <QApplication>

namespace app {

// The application object. Its notify() is the last net for an exception that
// a handler's own guard did not catch.
class LabApplication : public QApplication {
public:
    LabApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Set once the program has been asked to end; pauses stop waiting then.
    static bool terminating();
    static void terminate();
    static void resetTerminating(); // for tests that build several windows

    // Installed before the application object: drops the toolkit's notice
    // that XDG_RUNTIME_DIR is unset (as for root outside a login session),
    // which only says that it uses its own fallback folder; every other
    // message goes on to the handler installed before.
    static void installMessageFilter();
    static bool isRuntimeDirNotice(QtMsgType type, const QString &message);

    // The toolkit's platform as QT_QPA_PLATFORM asks it (empty: not asked),
    // with Windows' own platform drawing through FreeType, as on Linux;
    // any other platform, or an engine asked for, stays as asked. Applied
    // before the application object on Windows.
    static QByteArray platformWithFreeType(const QByteArray &asked);

    // Loads the toolkit's own Russian texts (context menus, standard
    // buttons), from qt6-translations-l10n, which the package depends on.
    // False where the file is missing: those texts then stay English.
    static bool installToolkitTranslations();

    // Loads the Liberation Sans faces the layout's fonts are drawn with from
    // the files of fonts-liberation2, which the package depends on. When one
    // is missing or unreadable nothing is loaded, the error box says which
    // file and which package, and false is returned: the program then ends.
    static bool installFonts();
    // The same from another folder (tests).
    static bool installFontsFrom(const QString &folder);
    // The face files, in the folder of fonts-liberation2.
    static QStringList fontFiles();
    static QString fontFolder();

private:
    static int &beforeToolkit(int &argc);
};

} // namespace app
