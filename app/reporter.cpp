/*
 * Sends error texts to a replaceable reporter, with a modal message box as the default. The
 * last-net function turns the exception being handled into text and shows it through whichever
 * reporter is set.
 */
#include "app/reporter.h"

#include "app/error_text.h"

#include <QApplication>
#include <QMessageBox>

namespace app {

namespace {

class MessageBoxReporter final : public ErrorReporter {
public:
    void showError(const QString &caption, const QString &text) override
    {
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }
};

MessageBoxReporter g_messageBox;
ErrorReporter *g_reporter = nullptr;

} // namespace

// Null brings the message box back. The reporter is not owned and must outlive its use.
ErrorReporter *setErrorReporter(ErrorReporter *reporter)
{
    ErrorReporter *previous = g_reporter;
    g_reporter = reporter;
    return previous;
}

ErrorReporter &errorReporter()
{
    return g_reporter ? *g_reporter : g_messageBox;
}

// Call only inside a catch block: with no exception in hand, the bare throw ends the program.
void reportCurrentException() noexcept
{
    try {
        QString message;
        try {
            throw;
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
        } catch (...) {
            message = QStringLiteral("Unknown exception");
        }
        errorReporter().showError(QApplication::applicationName(), errorBoxText(message));
    } catch (...) {
        // Nothing may escape from the last net.
    }
}

} // namespace app
