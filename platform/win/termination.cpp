#include "platform/termination.h"

#include "platform/display_mode_guarded.h"
#include "platform/win/console_end_win.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "platform/win/windows_api.h"

// A window's close message (the title bar, Alt+F4, taskkill without /F)
// reaches Qt as a close already; the console's end and the session's do not.

namespace app {

namespace {

class SessionEndFilter final : public QAbstractNativeEventFilter {
public:
    explicit SessionEndFilter(display::GuardedDisplayMode &display) : m_display(display) {}

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const MSG *msg = static_cast<const MSG *>(message);
        // Sent to every top-level window, Qt's hidden ones too; the mode
        // goes back at the first, once.
        if (msg && msg->message == WM_ENDSESSION && msg->wParam)
            m_display.restoreSaved();
        return false; // Qt's own handling follows
    }

private:
    display::GuardedDisplayMode &m_display;
};

} // namespace

void closeOnTerminationSignals(QWidget *window)
{
    QPointer<QWidget> target(window);
    // On the system's handler thread: the close is queued to the window's.
    display::win::onConsoleEnd([target] {
        if (QWidget *w = target.data())
            QMetaObject::invokeMethod(w, [w] { w->close(); }, Qt::QueuedConnection);
    });
}

void closeWhenDestroyedFromOutside(QWidget *) {}

void restoreWhenSessionEnds(display::GuardedDisplayMode &display)
{
    static SessionEndFilter *filter = nullptr;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new SessionEndFilter(display);
    QCoreApplication::instance()->installNativeEventFilter(filter);
}

} // namespace app
