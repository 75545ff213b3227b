/*
 * Carries a termination signal from its handler to the window through one process-wide pipe,
 * watched by a notifier the window owns; on Windows the call does nothing.
 */
#include "app/termination.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace app {

#ifndef _WIN32
namespace {
int g_pipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int)
{
    const char byte = 1;
    // The result can be ignored on a full pipe: its unread bytes already wake the notifier.
    [[maybe_unused]] const auto n = ::write(g_pipe[1], &byte, 1);
}
} // namespace

void closeOnTerminationSignals(QWidget *window)
{
    if (g_pipe[0] < 0) {
        if (::pipe(g_pipe) != 0)
            return;
        // Non-blocking, so the handler cannot stall on a full pipe and the read loop below ends
        // once it is empty.
        for (int fd : g_pipe) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        struct sigaction sa = {};
        sa.sa_handler = onTerminationSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (int sig : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(sig, &sa, nullptr);
    }
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [target = QPointer<QWidget>(window)] {
        char buf[16];
        // Emptied first, so three signals pending together give one close.
        while (::read(g_pipe[0], buf, sizeof buf) > 0) {
        }
        if (target)
            target->close();
    });
}
#else
void closeOnTerminationSignals(QWidget *) {}
#endif

} // namespace app
