#include "app/lab_application.h"

#include "app/reporter.h"

namespace app {

namespace {
bool g_terminating = false;
}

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

} // namespace app
