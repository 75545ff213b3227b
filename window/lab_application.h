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
};

} // namespace app
