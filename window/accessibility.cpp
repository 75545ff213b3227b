#include "window/accessibility.h"

#include "window/layout.h"
#include "window/reader_visibility.h"
#include "window/widgets/entry_edit.h"
#include "window/widgets/picture_box.h"
#include "bench/bench_words.h"
#include "bench/page_text.h"
#include "bench/scale_reading.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <map>

#include <string_view>

namespace a11y {

namespace {

// The two scales, as the instrument pictures print them.
QString scalesText()
{
    QStringList scales;
    for (const bench::InstrumentScale &scale : bench::kScales)
        scales << bench::scaleText(scale);
    return scales.join(u' ');
}

// A screen reader's click on a bench target this soon after a mouse click on
// it is the same click sent twice (Orca clicks with the mouse and then runs
// the action too); running it would undo the first.
constexpr quint32 kSecondClickMs = 500;

// What the bench last showed: the accessible states follow the drawing, not
// the integers, which change while the needles are still on their way.
class BenchShown : public QObject {
    Q_OBJECT
public:
    BenchShown(QWidget *form, std::function<quint32()> clock) : QObject(form), m_clock(std::move(clock)) {}
    int switchOn = 0;
    int position = 0;
    int divisions[2] = {0, 0}; // ammeter, voltmeter
    int zero[2] = {0, 0};      // the needles' left edges at a zero reading
    // What the bench showed when its last click was answered.
    bench::BenchView answered;
    std::map<const QObject *, quint32> mouseClickedAt;
    // The controls that show it, from the layout's roles.
    QWidget *switchTarget = nullptr;
    QWidget *positions[5] = {};
    QWidget *needles[2] = {};
    QWidget *picture = nullptr;

    bench::BenchView view() const { return {switchOn == 1, position, {divisions[0], divisions[1]}}; }

    bool justClickedByMouse(const QObject *target) const
    {
        const auto it = mouseClickedAt.find(target);
        return it != mouseClickedAt.end() && m_clock() - it->second < kSecondClickMs;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            mouseClickedAt[watched] = m_clock();
        return false;
    }

private:
    std::function<quint32()> m_clock;
};

// The bench's words in a reader's review: a line a band of this height.
constexpr int kBenchLineHeight = 20;

// The bench in words, a line for its state and one for each scale.
QString benchLines(const BenchShown *shown)
{
    QStringList lines;
    if (shown)
        lines << bench::stateText(shown->view());
    for (const bench::InstrumentScale &scale : bench::kScales)
        lines << bench::scaleText(scale);
    return lines.join(u'\n');
}

// Where spoken notices come from: an invisible widget, shown again for
// each notice, that a screen reader meets as a notification named by it.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1); // paints nothing: what lies under it shows
        hide();
    }
    void say(const QString &message)
    {
        hide();
        m_message = message;
        show();
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

class Notice : public QAccessibleWidget {
public:
    explicit Notice(Announcer *w) : QAccessibleWidget(w, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const Announcer *>(widget())->message();
        return QAccessibleWidget::text(t);
    }
};

const BenchShown *shownOf(const QWidget *w)
{
    const QWidget *form = w ? w->window() : nullptr;
    return form ? form->findChild<BenchShown *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The layout's row of a control.
const layout::Control *rowOf(const QWidget *w)
{
    const QByteArray name = w->objectName().toUtf8();
    return layout::find(std::string_view(name.constData(), size_t(name.size())));
}

// The switch (position -1) and the five rheostat positions. Their one
// action is the click a mouse makes: the same signal, handler and re-entry.
class BenchTarget : public QAccessibleWidget {
public:
    BenchTarget(QWidget *w, int position)
        : QAccessibleWidget(w, position < 0 ? QAccessible::CheckBox : QAccessible::RadioButton)
        , m_position(position)
    {
    }

    bool isChecked() const
    {
        const BenchShown *shown = shownOf(widget());
        if (!shown)
            return false;
        return m_position < 0 ? shown->switchOn == 1 : shown->position == m_position;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = isChecked();
        return s;
    }

    // The rest of the bench as it stands, heard on focus and by where-am-I:
    // what the target's own state says is left out, the scales come with the
    // switch.
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Description)
            return QAccessibleWidget::text(t);
        const BenchShown *shown = shownOf(widget());
        if (!shown)
            return {};
        if (m_position < 0)
            return bench::stateText(shown->view(), bench::Omit::Switch) + u' ' + scalesText();
        return bench::stateText(shown->view(), isChecked() ? bench::Omit::Position : bench::Omit::Nothing);
    }

    QStringList actionNames() const override
    {
        if (m_position < 0)
            return {toggleAction(), pressAction()};
        return {pressAction()};
    }

    void doAction(const QString &action) override
    {
        if (!actionNames().contains(action))
            return;
        if (const BenchShown *shown = shownOf(widget()); shown && shown->justClickedByMouse(widget()))
            return;
        static_cast<PictureBox *>(widget())->click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    int m_position;
};

// A needle reads where it stands, in divisions, taken from its place over the scale.
class NeedleReading : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    NeedleReading(QWidget *w, int which)
        : QAccessibleWidget(w, QAccessible::Graphic)
        , m_which(which)
    {
    }

    int divisions() const
    {
        const BenchShown *shown = shownOf(widget());
        if (!shown)
            return 0;
        return bench::divisionAt(widget()->x() - shown->zero[m_which]);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return bench::divisionsText(divisions()) + QStringLiteral(". ") + bench::scaleText(bench::kScales[size_t(m_which)]);
        return QAccessibleWidget::text(t);
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QVariant currentValue() const override { return divisions(); }
    void setCurrentValue(const QVariant &) override {} // only the bench moves a needle
    QVariant maximumValue() const override { return bench::kScaleDivisions; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    int m_which;
};

// A page's words as a text a reader walks by line (one paragraph or table
// row a line), by sentence, word and character: the procedure sheet, and the
// bench, whose words follow what it shows.
class PageText : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // `lineHeight` 0 spreads the lines over the whole picture; else each
    // line is a band of that height from the picture's top.
    PageText(QWidget *w, QAccessible::Role role, std::function<QString()> words, int lineHeight = 0)
        : QAccessibleWidget(w, role)
        , m_words(std::move(words))
        , m_lineHeight(lineHeight)
    {
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }

    // A picture's words are its description too (the bench's state for a
    // reader that reads no text); a document has its text read instead.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description && role() != QAccessible::Document)
            return QString(m_words()).replace(u'\n', u' ');
        return QAccessibleWidget::text(t);
    }

    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return std::clamp(m_cursor, 0, characterCount()); }
    void setCursorPosition(int position) override { m_cursor = std::clamp(position, 0, characterCount()); }
    QString text(int startOffset, int endOffset) const override
    {
        const QString words = m_words();
        startOffset = std::clamp(startOffset, 0, int(words.size()));
        endOffset = std::clamp(endOffset, startOffset, int(words.size()));
        return words.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(m_words().size()); }
    // Where a reader's review finds a character: the lines as bands of the
    // picture, top to bottom, each band's characters spread along it (the
    // picture's own print is not laid out character by character). Thin
    // bands keep a review's lines apart from the controls beside them.
    QRect characterRect(int offset) const override { return rectIn(m_words(), offset); }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QString words = m_words();
        for (int i = 0; i < int(words.size()); ++i)
            if (rectIn(words, i).contains(point))
                return i;
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }
    using QAccessibleWidget::text;

private:
    QRect rectIn(const QString &words, int offset) const
    {
        if (offset < 0 || offset >= int(words.size()))
            return {};
        const int lines = int(words.count(u'\n')) + 1;
        const int line = int(words.left(offset).count(u'\n'));
        const int start = offset == 0 ? 0 : int(words.lastIndexOf(u'\n', offset - 1)) + 1;
        int end = int(words.indexOf(u'\n', offset));
        if (end < 0)
            end = int(words.size());
        const QRect area(widget()->mapToGlobal(QPoint(0, 0)), widget()->size());
        const int length = std::max(1, end - start + 1);
        const int top = m_lineHeight ? area.top() + m_lineHeight * line : area.top() + area.height() * line / lines;
        const int bottom = m_lineHeight ? top + m_lineHeight : area.top() + area.height() * (line + 1) / lines;
        const int left = area.left() + area.width() * (offset - start) / length;
        const int right = area.left() + area.width() * (offset - start + 1) / length;
        return QRect(QPoint(left, top), QPoint(std::max(left, right - 1), std::max(top, bottom - 1)));
    }

    std::function<QString()> m_words;
    int m_lineHeight;
    int m_cursor = 0;
};

// Where the caret of the sheet's text goes for a key, or -1 for a key that
// does not move it: lines with the arrows up and down, characters with left
// and right, a line's ends with Home and End, the text's with Ctrl.
int caretAfterKey(const QString &words, int caret, const QKeyEvent *e)
{
    const bool ctrl = (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if ((e->modifiers() & ~Qt::KeypadModifier & ~Qt::ControlModifier) != Qt::NoModifier)
        return -1;
    const auto lineStart = [&words](int at) { return at <= 0 ? 0 : int(words.lastIndexOf(u'\n', at - 1)) + 1; };
    const auto lineEnd = [&words](int at) {
        const int end = int(words.indexOf(u'\n', at));
        return end < 0 ? int(words.size()) : end;
    };
    const int size = int(words.size());
    switch (e->key()) {
    case Qt::Key_Left: return std::max(0, caret - 1);
    case Qt::Key_Right: return std::min(size, caret + 1);
    case Qt::Key_Home: return ctrl ? 0 : lineStart(caret);
    case Qt::Key_End: return ctrl ? size : lineEnd(caret);
    case Qt::Key_Up: {
        const int start = lineStart(caret);
        return start == 0 ? 0 : lineStart(start - 1);
    }
    case Qt::Key_Down: {
        const int end = lineEnd(caret);
        return end >= size ? lineStart(caret) : end + 1;
    }
    default: return -1;
    }
}

// Moves the sheet's caret by the keyboard and tells a reader, which then
// speaks the line, word or character reached.
class SheetCaret : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(watched);
        QAccessibleTextInterface *text = iface ? iface->textInterface() : nullptr;
        if (!text)
            return false;
        const int caret = caretAfterKey(text->text(0, text->characterCount()), text->cursorPosition(),
                                        static_cast<QKeyEvent *>(event));
        if (caret < 0)
            return false;
        text->setCursorPosition(caret);
        QAccessibleTextCursorEvent moved(watched, caret);
        QAccessible::updateAccessibility(&moved);
        return true;
    }
};

// An answer field: the toolkit's line edit as a reader meets it, but with
// its text one run of attributes. The toolkit's own gives each character an
// empty run, and a reader that joins the runs stops one short of the end: it
// says "0," of "0,5".
class AnswerField : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
public:
    explicit AnswerField(EntryEdit *w) : QAccessibleWidget(w, QAccessible::EditableText) {}

    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !edit()->isReadOnly();
        s.readOnly = edit()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return edit()->text();
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t == QAccessible::Value)
            edit()->setText(text); // what a reader sets is not typed: not filtered, as a paste is not
        else
            QAccessibleWidget::setText(t, text);
    }

    // Text
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = int(edit()->selectionStart());
            *endOffset = *startOffset + int(edit()->selectedText().size());
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return int(edit()->cursorPosition()); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = edit()->text();
        startOffset = std::clamp(startOffset, 0, int(all.size()));
        endOffset = std::clamp(endOffset < 0 ? int(all.size()) : endOffset, startOffset, int(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(edit()->text().size()); }
    // Where a character stands, laid out from the field's left edge (a text
    // scrolled in a full field is not followed).
    QRect characterRect(int offset) const override
    {
        const QString all = edit()->text();
        if (offset < 0 || offset >= int(all.size()))
            return {};
        const QFontMetrics fm(edit()->font());
        const QRect area = edit()->contentsRect().marginsRemoved(edit()->textMargins());
        const int left = area.left() + 2 + fm.horizontalAdvance(all.left(offset));
        const QRect r(left, area.center().y() - fm.height() / 2, std::max(1, fm.horizontalAdvance(all.at(offset))), fm.height());
        return QRect(edit()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return int(edit()->cursorPositionAt(edit()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int startIndex, int) override { edit()->setCursorPosition(startIndex); }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        // One run, without attributes, over the whole text.
        *startOffset = 0;
        *endOffset = std::max(offset, characterCount());
        return {};
    }
    using QAccessibleWidget::text;

    // Editable text
    void deleteText(int startOffset, int endOffset) override
    {
        QString t = edit()->text();
        t.remove(startOffset, endOffset - startOffset);
        edit()->setText(t);
    }
    void insertText(int offset, const QString &text) override
    {
        QString t = edit()->text();
        t.insert(offset, text);
        edit()->setText(t);
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        QString t = edit()->text();
        t.replace(startOffset, endOffset - startOffset, text);
        edit()->setText(t);
    }
};

// The window: a frame named by its caption.
class LabWindow : public QAccessibleWidget {
public:
    explicit LabWindow(QWidget *w) : QAccessibleWidget(w, QAccessible::Window) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->windowTitle().trimmed();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *labInterface(const QString &key, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    if (!w)
        return nullptr;
    if (key == QLatin1String("TForm1"))
        return new LabWindow(w);
    if (const layout::Control *row = key == QLatin1String("PictureBox") && w->window()->inherits("TForm1")
                                         ? rowOf(w)
                                         : nullptr) {
        switch (row->access.role) {
        case layout::Role::Switch: return new BenchTarget(w, -1);
        case layout::Role::Position: return new BenchTarget(w, row->access.which);
        case layout::Role::Needle: return new NeedleReading(w, row->access.which);
        case layout::Role::Graphic:
            if (row->access.words == layout::Words::Bench)
                return new PageText(w, QAccessible::Graphic, [w] { return benchLines(shownOf(w)); }, kBenchLineHeight);
            if (row->access.words == layout::Words::Sheet)
                return new PageText(w, QAccessible::Document, [] { return bench::sheetText(); });
            return new QAccessibleWidget(w, QAccessible::Graphic);
        case layout::Role::Own:
        case layout::Role::Screen: break;
        }
    }
    if (auto *notice = qobject_cast<Announcer *>(w); notice && key == QLatin1String(w->metaObject()->className()))
        return new Notice(notice);
    if (auto *field = qobject_cast<EntryEdit *>(w); field && key == QLatin1String("EntryEdit"))
        return new AnswerField(field);
    if (key == QLatin1String("ScreenPanel")) // a pane of the window, not a window of its own
        return new QAccessibleWidget(w, QAccessible::Pane);
    return nullptr;
}

void announce(QObject *object, QAccessible::Event type)
{
    QAccessibleEvent event(object, type);
    QAccessible::updateAccessibility(&event);
}

void announceChecked(QObject *object)
{
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(object, changed);
    QAccessible::updateAccessibility(&event);
    // The state is in the name too: a reader that keeps names must fetch it again.
    announce(object, QAccessible::NameChanged);
}

void announceReading(QWidget *needle, int divisions)
{
    announce(needle, QAccessible::DescriptionChanged);
    QAccessibleValueChangeEvent event(needle, divisions);
    QAccessible::updateAccessibility(&event);
}

// The bench's words have changed: the targets' descriptions and the bench's text.
void announceBenchWords(const BenchShown &shown)
{
    announce(shown.switchTarget, QAccessible::DescriptionChanged);
    for (QWidget *position : shown.positions)
        announce(position, QAccessible::DescriptionChanged);
    announce(shown.picture, QAccessible::DescriptionChanged);
    QAccessibleTextUpdateEvent text(shown.picture, 0, QString(), benchLines(&shown));
    QAccessible::updateAccessibility(&text);
}

// The shown screen, told to a reader as visible again.
void screenShown(QWidget *form)
{
    for (QObject *child : form->children())
        if (child->inherits("ScreenPanel") && static_cast<QWidget *>(child)->isVisible())
            tellVisible(static_cast<QWidget *>(child));
}

// Known before any control exists: an interface that Qt made and cached for a
// control before this factory came would stay for the control's life.
void installFactory() { QAccessible::installFactory(labInterface); }
Q_CONSTRUCTOR_FUNCTION(installFactory)

} // namespace

void install(QWidget *form, const bench::BenchState &state, std::function<quint32()> clock)
{
    auto *shown = new BenchShown(form, std::move(clock));
    shown->zero[0] = state.zero_a;
    shown->zero[1] = state.zero_v;
    auto *announcer = new Announcer(form);
    const QString title = bench::titleText();
    for (const layout::Control &c : layout::controls()) {
        const layout::Accessible &a = c.access;
        if (!a.name && !a.description && a.role == layout::Role::Own)
            continue;
        auto *w = form->findChild<QWidget *>(qs(c.name));
        Q_ASSERT_X(w, "a11y::install", c.name.data());
        if (!w)
            continue;
        if (a.name)
            w->setAccessibleName(QString::fromUtf8(a.name));
        if (a.description)
            w->setAccessibleDescription(QString::fromUtf8(a.description));
        // The pages' words, as the pictures print them; the bench's own say
        // what it shows when they are read.
        switch (a.words) {
        case layout::Words::None: break;
        case layout::Words::Title:
            w->setAccessibleName(QString(title).replace(u'\n', u' '));
            w->setAccessibleDescription(title);
            break;
        case layout::Words::Sheet: w->installEventFilter(new SheetCaret(w)); break;
        case layout::Words::Circuit: w->setAccessibleDescription(QString::fromUtf8(bench::kCircuitWords)); break;
        case layout::Words::Bench: shown->picture = w; break;
        }
        switch (a.role) {
        case layout::Role::Switch:
            shown->switchTarget = w;
            w->installEventFilter(shown);
            break;
        case layout::Role::Position:
            shown->positions[a.which] = w;
            w->installEventFilter(shown);
            break;
        case layout::Role::Needle: shown->needles[a.which] = w; break;
        case layout::Role::Screen:
            // A screen's button names the screen it shows.
            if (auto *screen = qobject_cast<QPushButton *>(w))
                QObject::connect(screen, &QPushButton::clicked, announcer, [form, announcer, screen] {
                    screenShown(form);
                    announcer->say(screen->text());
                });
            break;
        case layout::Role::Own:
        case layout::Role::Graphic: break;
        }
    }
}

void announce(QWidget *form, const QString &message)
{
    if (auto *announcer = form->findChild<Announcer *>(QString(), Qt::FindDirectChildrenOnly))
        announcer->say(message);
}

int benchDrawn(QWidget *form, const bench::BenchState &state)
{
    auto *shown = form->findChild<BenchShown *>(QString(), Qt::FindDirectChildrenOnly);
    if (!shown)
        return 0;

    // The bench's words are made for a reader only: with none listening,
    // a redraw makes none (a reader that comes later asks for them).
    const bool listened = QAccessible::isActive();
    const QString wordsBefore = listened ? bench::stateText(shown->view()) : QString();
    const int switchOn = state.switch_on == 1 ? 1 : 0;
    if (switchOn != shown->switchOn) {
        shown->switchOn = switchOn;
        announceChecked(shown->switchTarget);
    }

    const int position = state.reo_pos;
    if (position >= 0 && position < int(std::size(shown->positions)) && position != shown->position) {
        const int before = shown->position;
        shown->position = position;
        announceChecked(shown->positions[before]);
        announceChecked(shown->positions[position]);
    }

    for (int which = 0; which < 2; ++which) {
        QWidget *needle = shown->needles[which];
        const int divisions = bench::divisionAt(needle->x() - shown->zero[which]);
        if (divisions != shown->divisions[which]) {
            shown->divisions[which] = divisions;
            announceReading(needle, divisions);
        }
    }
    if (listened && wordsBefore != bench::stateText(shown->view()))
        announceBenchWords(*shown);
    return shown->position;
}

void benchClickAnswered(QWidget *form, BenchClick click)
{
    auto *shown = form->findChild<BenchShown *>(QString(), Qt::FindDirectChildrenOnly);
    if (!shown)
        return;
    const bench::BenchView now = shown->view();
    announce(form, click == BenchClick::Switch ? bench::switchClickedText(now)
                                               : bench::positionChosenText(shown->answered, now));
    shown->answered = now;
}

} // namespace a11y

#include "accessibility.moc"
