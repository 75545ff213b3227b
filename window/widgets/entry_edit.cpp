#include "window/widgets/entry_edit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>

#include <limits>

EntryEdit::EntryEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // The answer fields have no length limit; QLineEdit's default cuts at 32767.
    setMaxLength(std::numeric_limits<int>::max());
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
