#pragma once

#include <QChar>
#include <QtCore/qnamespace.h>
#include <QString>

#include <exception>
#include <utility>

class QMessageBox;
class QObject;
class QWidget;

namespace app {

// Where an error that left a handler is shown. The program's default is the
// toolkit's critical message box; tests put a recorder in its place so that
// no modal box ever waits for a click.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void showError(const QString &caption, const QString &text) = 0;
};

// The box belongs to the lab's window (the one active, else the lab's own
// that is shown), so that it stays with it: a dialog of that window, with a
// title and a close button but no minimise or maximise button. Minimised
// all the same (from a window manager's menu), it comes back at once.
QWidget *errorBoxOwner();
Qt::WindowFlags errorBoxFlags(Qt::WindowFlags flags);

// Puts `text` into the box: as its own label where it fits the screen; else
// whole, exactly as it reads, in a scrolling view the screen can hold, so
// that the OK button stays on the screen. Costs a layout of no more than the
// screen can show, however long the text.
void setErrorBoxText(QMessageBox &box, const QString &text);

// Replaces the reporter (nullptr restores the message box); returns the previous one.
ErrorReporter *setErrorReporter(ErrorReporter *reporter);
ErrorReporter &errorReporter();

// Shows the exception being handled (call inside a catch block).
void reportCurrentException() noexcept;

// The window's one error net: wraps a handler so that an exception leaving
// it is shown and the program carries on. Every binding of the window goes
// through it (layout rows, FormCreate, FormDestroy).
template <class F>
auto guarded(F f)
{
    // A signal's own arguments (a button's checked flag) are not the handler's.
    return [f = std::move(f)](auto &&...) {
        try {
            f();
        } catch (...) {
            reportCurrentException();
        }
    };
}

// The same for a key-press handler, which may change the key: a key whose
// handler fails is not typed.
template <class F>
auto guardedKey(F f)
{
    return [f = std::move(f)](QObject *sender, QChar &key) {
        QChar judged = key;
        key = QChar();
        guarded([&] {
            f(sender, judged);
            key = judged;
        })();
    };
}

} // namespace app
