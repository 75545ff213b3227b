#include "window/reporter.h"

#include "window/error_text.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace app {

namespace {

class MessageBoxReporter final : public ErrorReporter {
public:
    void showError(const QString &caption, const QString &text) override
    {
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                        QApplication::activeWindow());
        fitErrorBoxToScreen(box);
        box.exec();
    }
};

MessageBoxReporter g_messageBox;
ErrorReporter *g_reporter = nullptr;

} // namespace

void fitErrorBoxToScreen(QMessageBox &box)
{
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    const QWidget *parent = box.parentWidget();
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!label || !grid || !screen)
        return;
    const QRect available = screen->availableGeometry();
    // The widest the box makes its text: the limit QMessageBox itself uses.
    const int widest = available.width() <= 1024 ? available.width()
                                                 : std::min(available.width() - 480, 1000);
    // Room left for the text once the frame, the margins and the button row
    // are there (generous: a window manager's title bar included).
    const int buttonRow = box.style()->pixelMetric(QStyle::PM_LayoutBottomMargin) * 2
                          + QFontMetrics(box.font()).height() * 2 + 64;
    const int tallest = std::max(available.height() - buttonRow - 64, 3 * label->fontMetrics().height());
    const int textWidth = std::max(widest * 3 / 4, 200);

    const bool wrapped = label->wordWrap();
    label->setWordWrap(true);
    const bool fits = label->heightForWidth(textWidth) <= tallest
                      && label->minimumSizeHint().width() <= textWidth;
    label->setWordWrap(wrapped);
    if (fits)
        return; // the usual box, untouched

    // The whole text stays in the box's own label; it scrolls in a window
    // the screen can hold, and the OK button stays in reach.
    const int index = grid->indexOf(label);
    if (index < 0)
        return;
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(label);
    auto *scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("ohm_msgbox_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    label->setWordWrap(true);
    scroll->setWidget(label);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int bar = box.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // No taller than the text needs: one long unbroken word is one line
    // that scrolls sideways.
    int needed = label->heightForWidth(textWidth);
    if (needed <= 0)
        needed = label->sizeHint().height();
    if (label->minimumSizeHint().width() > textWidth)
        needed += bar;
    scroll->setFixedSize(textWidth + bar, std::min(tallest, needed + 2));
    grid->addWidget(scroll, row, column, rowSpan, columnSpan);
}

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
