#include "window/reporter.h"

#include "window/error_text.h"
#include "checks/lab_error.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <limits>
#include <vector>

namespace app {

namespace {

// A read-only view of a text of any length: the rows are found in one pass,
// and only those on the screen are laid out and drawn.
class TextRowsView final : public QAbstractScrollArea {
public:
    TextRowsView(const QString &text, int width, QWidget *parent)
        : QAbstractScrollArea(parent), m_text(text)
    {
        setObjectName(QStringLiteral("ohm_msgbox_text"));
        setProperty("text", text); // the whole text, exactly as the message reads
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus); // Return still presses OK
        viewport()->setAutoFillBackground(false);
        const QFontMetrics metrics(font());
        // The widest character of a bounded sample sets how many fit a row;
        // a wider one further on widens the row, which then scrolls sideways.
        int widest = std::max(1, metrics.averageCharWidth());
        const qsizetype sample = std::min<qsizetype>(text.size(), 4096);
        for (qsizetype i = 0; i < sample; ++i)
            if (!text[i].isSurrogate())
                widest = std::max(widest, metrics.horizontalAdvance(drawnRow(QStringView(text).mid(i, 1))));
        m_columns = std::max(1, width / widest);
        m_rows = textRows(text, m_columns);
        m_lineHeight = std::max(1, metrics.lineSpacing());
        verticalScrollBar()->setSingleStep(1);
        horizontalScrollBar()->setSingleStep(widest);
        horizontalScrollBar()->setRange(0, 0);
        m_widest = width;
    }

    qsizetype rowCount() const { return qsizetype(m_rows.size()); }
    int lineHeight() const { return m_lineHeight; }

protected:
    void resizeEvent(QResizeEvent *) override { updateBars(); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::WindowText));
        const qsizetype first = verticalScrollBar()->value();
        const int x = -horizontalScrollBar()->value();
        const QFontMetrics metrics(font());
        for (qsizetype row = first, y = 0; row < rowCount() && y < viewport()->height(); ++row, y += m_lineHeight) {
            const qsizetype start = m_rows[std::size_t(row)];
            const qsizetype end = row + 1 < rowCount() ? m_rows[std::size_t(row + 1)] : m_text.size();
            const QString drawn = drawnRow(QStringView(m_text).mid(start, end - start));
            painter.drawText(x, int(y) + metrics.ascent(), drawn);
            const int w = metrics.horizontalAdvance(drawn);
            if (w > m_widest) {
                m_widest = w;
                QMetaObject::invokeMethod(this, [this] { updateBars(); }, Qt::QueuedConnection);
            }
        }
    }

private:
    void updateBars()
    {
        const int visible = std::max(1, viewport()->height() / m_lineHeight);
        verticalScrollBar()->setPageStep(visible);
        verticalScrollBar()->setRange(0, int(std::min<qsizetype>(std::max<qsizetype>(0, rowCount() - visible),
                                                                 std::numeric_limits<int>::max())));
        horizontalScrollBar()->setPageStep(viewport()->width());
        horizontalScrollBar()->setRange(0, std::max(0, m_widest - viewport()->width()));
    }

    QString m_text;
    std::vector<qsizetype> m_rows;
    int m_columns = 1;
    int m_lineHeight = 1;
    int m_widest = 0;
};

// A window manager may still minimise the box from its own menu: it comes
// back at once, with the lab's window under it, so that neither is left out
// of sight with nothing on the screen to bring it back.
class StaysShown final : public QObject {
public:
    explicit StaysShown(QWidget *box)
        : QObject(box), m_box(box)
    {
        box->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange && m_box->isMinimized())
            QMetaObject::invokeMethod(this, [this] { bringBack(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void bringBack()
    {
        if (QWidget *owner = m_box->parentWidget() ? m_box->parentWidget()->window() : nullptr;
            owner && owner->isMinimized())
            owner->showNormal();
        if (m_box->isMinimized())
            m_box->showNormal();
        m_box->raise();
        m_box->activateWindow();
    }

    QWidget *m_box;
};

class MessageBoxReporter final : public ErrorReporter {
public:
    void showError(const QString &caption, const QString &text) override
    {
        QMessageBox box(QMessageBox::Critical, caption, QString(), QMessageBox::Ok, errorBoxOwner());
        box.setWindowFlags(errorBoxFlags(box.windowFlags()));
        new StaysShown(&box);
        setErrorBoxText(box, text);
        box.setAccessibleDescription(QStringLiteral("Сообщение об ошибке")); // a reader's word for the stop icon
        box.exec();
    }
};

MessageBoxReporter g_messageBox;
ErrorReporter *g_reporter = nullptr;

} // namespace

QWidget *errorBoxOwner()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // The lab's window even while another program has the focus.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isWindow() && (widget->windowType() == Qt::Window))
            return widget;
    return nullptr;
}

Qt::WindowFlags errorBoxFlags(Qt::WindowFlags flags)
{
    // Minimised on its own the box would leave the lab waiting for it
    // out of sight, with nothing on the screen to bring it back.
    flags &= ~(Qt::WindowMinMaxButtonsHint | Qt::WindowFullscreenButtonHint);
    return flags | Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
           | Qt::WindowCloseButtonHint;
}

void setErrorBoxText(QMessageBox &box, const QString &text)
{
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    const QWidget *parent = box.parentWidget();
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!label || !grid || !screen) {
        box.setText(text);
        return;
    }
    const QRect available = screen->availableGeometry();
    // The widest the box makes its text: the limit QMessageBox itself uses.
    const int widest = available.width() <= 1024 ? available.width()
                                                 : std::min(available.width() - 480, 1000);
    // Room left for the text once the frame, the margins and the button row
    // are there (generous: a window manager's title bar included).
    const QFontMetrics metrics(label->font());
    const int buttonRow = box.style()->pixelMetric(QStyle::PM_LayoutBottomMargin) * 2
                          + QFontMetrics(box.font()).height() * 2 + 64;
    const int tallest = std::max(available.height() - buttonRow - 64, 3 * metrics.height());
    const int textWidth = std::max(widest * 3 / 4, 200);

    // The most characters the room can show, at a generous half of the
    // average width each: a longer text scrolls without being laid out.
    const qsizetype room = qsizetype(textWidth / std::max(1, metrics.averageCharWidth() / 2) + 1)
                           * (tallest / std::max(1, metrics.lineSpacing()) + 1);
    // Beyond this the box's label, which lays its text out word by word
    // some ten times before it is shown, would keep the pupil waiting; the
    // view below lays out only what is on the screen.
    constexpr qsizetype kMostInLabel = 1000;
    bool fits = text.size() <= std::min(room, kMostInLabel);
    if (fits) {
        // The usual box, untouched, where its text fits.
        box.setText(text);
        const bool wrapped = label->wordWrap();
        label->setWordWrap(true);
        fits = label->heightForWidth(textWidth) <= tallest && label->minimumSizeHint().width() <= textWidth;
        label->setWordWrap(wrapped);
        if (fits)
            return;
        box.setText(QString());
    }

    // The whole text in a view that scrolls, in a window the screen can
    // hold, and the OK button in reach.
    const int index = grid->indexOf(label);
    if (index < 0) {
        box.setText(text);
        return;
    }
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(label);
    label->hide();
    auto *view = new TextRowsView(text, textWidth, &box);
    view->setFont(label->font());
    view->setPalette(label->palette());
    const int bar = box.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const qsizetype needed = view->rowCount() * view->lineHeight() + bar + 2;
    view->setFixedSize(textWidth + bar, int(std::min<qsizetype>(tallest, needed)));
    grid->addWidget(view, row, column, rowSpan, columnSpan);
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
        } catch (const checks::LabError &e) {
            message = e.message(); // whole, NULs included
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
