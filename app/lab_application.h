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

    // The embedded Liberation Sans faces the layout's fonts are drawn with.
    static void installFonts();
};

} // namespace app
