#include "window/widgets/entry_edit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>

EntryEdit::EntryEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // Pasted, dropped and set texts alike are cut here by the line edit itself.
    setMaxLength(kMostText);
}

QChar EntryEdit::judge(QChar typed)
{
    if (!m_onKeyPress)
        return typed;
    QChar key = typed;
    m_onKeyPress(this, key);
    return key;
}

// Types each character as judged against the text as it is when that character arrives.
void EntryEdit::typeJudged(const QString &text)
{
    for (const QChar c : text) {
        const QChar key = judge(c);
        if (key == QChar(u'\b'))
            backspace();
        else if (!key.isNull())
            insert(QString(key));
    }
}

static bool isEditCommand(const QKeyEvent *e)
{
    for (const auto seq : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                           QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll})
        if (e->matches(seq))
            return true;
    return false;
}

void EntryEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty() || event->key() == Qt::Key_Delete || isEditCommand(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (text.size() == 1) {
        const QChar key = judge(text.front());
        if (key.isNull()) {
            event->accept();
        } else if (key == text.front()) {
            QLineEdit::keyPressEvent(event);
        } else {
            QKeyEvent replaced(event->type(), key.unicode() < 0x80 ? key.unicode() : 0,
                               event->modifiers(), QString(key), event->isAutoRepeat(),
                               ushort(event->count()));
            QLineEdit::keyPressEvent(&replaced);
        }
        return;
    }
    // Several characters from one key (a compose sequence).
    typeJudged(text);
    event->accept();
}

void EntryEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent preeditOnly(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&preeditOnly);
    typeJudged(commit);
    event->accept();
}

void EntryEdit::paintEvent(QPaintEvent *event)
{
    if (text().size() < kLongText) {
        QLineEdit::paintEvent(event);
        return;
    }
    paintLongText();
}

// The toolkit draws a line edit's text from one layout of the whole line,
// which for megabytes takes most of a second on every repaint (each blink of
// the cursor). Only a few hundred characters on either side of the cursor can
// be visible, so only those are laid out, placed as the toolkit places the
// text: from the left, or with the cursor at the right edge once it would
// leave the field. The cursor does not blink here.
void EntryEdit::paintLongText()
{
    // The toolkit's own margins round the text of a line edit.
    constexpr int horizontalMargin = 2;
    constexpr int verticalMargin = 1;
    // More characters than the widest field can show at the narrowest glyph.
    const qsizetype around = std::max<qsizetype>(width(), 256);

    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    r = r.marginsRemoved(textMargins());
    painter.setClipRect(r);

    const QString whole = text();
    const qsizetype cursor = cursorPosition();
    const qsizetype from = std::max<qsizetype>(0, cursor - around);
    const qsizetype to = std::min<qsizetype>(whole.size(), cursor + around);
    QTextLayout layout(whole.mid(from, to - from), font(), this);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();

    const int lineHeight = fontMetrics().height();
    int top = r.y() + (r.height() - lineHeight + 1) / 2;
    if ((alignment() & Qt::AlignVertical_Mask) == Qt::AlignTop)
        top = r.y() + verticalMargin;
    const QRect lineRect(r.x() + horizontalMargin, top, r.width() - 2 * horizontalMargin, lineHeight);
    const int cursorX = qRound(line.cursorToX(int(cursor - from)));
    const int scroll = from > 0 || cursorX >= lineRect.width() ? cursorX - lineRect.width() + 1 : 0;
    const QPoint origin(lineRect.x() - scroll, lineRect.y());

    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        const qsizetype start = std::max<qsizetype>(selectionStart(), from);
        const qsizetype end = std::min<qsizetype>(selectionEnd(), to);
        if (start < end) {
            QTextLayout::FormatRange selected;
            selected.start = int(start - from);
            selected.length = int(end - start);
            selected.format.setBackground(palette().brush(QPalette::Highlight));
            selected.format.setForeground(palette().brush(QPalette::HighlightedText));
            selections << selected;
        }
    }
    painter.setPen(palette().color(QPalette::Text));
    layout.draw(&painter, origin, selections);
    if (hasFocus() && !isReadOnly())
        layout.drawCursor(&painter, origin, int(cursor - from), style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
}
