#include "window/accessibility.h"

#include "window/layout.h"
#include "window/widgets/picture_box.h"
#include "bench/bench_drawing.h"
#include "bench/page_text.h"
#include "bench/scale_reading.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <map>

#include <string_view>

namespace a11y {

namespace {

constexpr const char *kCircuit = "Источник тока, ключ, амперметр, лампа и реостат соединены последовательно; "
                                 "вольтметр подключён параллельно лампе.";

// The scales as the instrument pictures print them.
QString benchDescription()
{
    const QString scale = QStringLiteral("шкала из %1, подписи через 5 делений")
                              .arg(bench::divisionsText(bench::kScaleDivisions));
    return QStringLiteral("Амперметр: %1: 0; 0,1; 0,2; 0,3; 0,4; 0,5 А. Вольтметр: %1: 0; 2; 4; 6; 8; 10 В.")
        .arg(scale);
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
    std::map<const QObject *, quint32> mouseClickedAt;
    // The controls that show it, from the layout's roles.
    QWidget *switchTarget = nullptr;
    QWidget *positions[5] = {};
    QWidget *needles[2] = {};
    QWidget *picture = nullptr;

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

// The display's four digits and the lamp, as the bench shows them.
QString benchStateText(const BenchShown &shown)
{
    QString digits;
    if (shown.position >= 0 && shown.position < int(bench::kDisplayTable.size()))
        for (const int d : bench::kDisplayTable[size_t(shown.position)])
            digits += QChar(u'0' + d);
    return QStringLiteral("Табло реостата: %1. Лампа %2.")
        .arg(digits, shown.switchOn == 1 ? QStringLiteral("горит") : QStringLiteral("не горит"));
}

QString readingsText(int divisionsA, int divisionsV)
{
    return QStringLiteral("Амперметр: %1. Вольтметр: %2.")
        .arg(bench::divisionsText(divisionsA), bench::divisionsText(divisionsV));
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

    // The state in the name too, for readers that speak only names.
    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (t != QAccessible::Name)
            return text;
        if (m_position < 0)
            return text + (isChecked() ? QStringLiteral(", замкнут") : QStringLiteral(", разомкнут"));
        return isChecked() ? text + QStringLiteral(", выбрано") : text;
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
            return bench::divisionsText(divisions());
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

// The bench picture: its description adds what the display reads and
// whether the lamp is lit to the scales.
class BenchPicture : public QAccessibleWidget {
public:
    explicit BenchPicture(QWidget *w) : QAccessibleWidget(w, QAccessible::Graphic) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description) {
            const BenchShown *shown = shownOf(widget());
            return shown ? benchDescription() + u' ' + benchStateText(*shown) : benchDescription();
        }
        return QAccessibleWidget::text(t);
    }
};

// The procedure sheet: its words as a text a reader walks by line (one
// paragraph or table row a line), by sentence, word and character.
class SheetText : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit SheetText(QWidget *w) : QAccessibleWidget(w, QAccessible::Graphic), m_text(bench::sheetText()) {}

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return m_cursor; }
    void setCursorPosition(int position) override { m_cursor = std::clamp(position, 0, characterCount()); }
    QString text(int startOffset, int endOffset) const override
    {
        startOffset = std::clamp(startOffset, 0, characterCount());
        endOffset = std::clamp(endOffset, startOffset, characterCount());
        return m_text.mid(startOffset, endOffset - startOffset);
    }
    using QAccessibleWidget::text;
    int characterCount() const override { return int(m_text.size()); }
    // Where a reader's review finds a character: the sheet's lines as bands
    // of the picture, top to bottom, each band's characters spread along it
    // (the picture's own print is not laid out character by character).
    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount())
            return {};
        const int lines = int(m_text.count(u'\n')) + 1;
        const int line = int(m_text.left(offset).count(u'\n'));
        const int start = offset == 0 ? 0 : int(m_text.lastIndexOf(u'\n', offset - 1)) + 1;
        int end = int(m_text.indexOf(u'\n', offset));
        if (end < 0)
            end = characterCount();
        const QRect area(widget()->mapToGlobal(QPoint(0, 0)), widget()->size());
        const int length = std::max(1, end - start + 1);
        const int top = area.top() + area.height() * line / lines;
        const int bottom = area.top() + area.height() * (line + 1) / lines;
        const int left = area.left() + area.width() * (offset - start) / length;
        const int right = area.left() + area.width() * (offset - start + 1) / length;
        return QRect(QPoint(left, top), QPoint(std::max(left, right - 1), std::max(top, bottom - 1)));
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        for (int i = 0; i < characterCount(); ++i)
            if (characterRect(i).contains(point))
                return i;
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    QString m_text;
    int m_cursor = 0;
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
                return new BenchPicture(w);
            if (row->access.words == layout::Words::Sheet)
                return new SheetText(w);
            return new QAccessibleWidget(w, QAccessible::Graphic);
        case layout::Role::Own:
        case layout::Role::Screen: break;
        }
    }
    if (auto *notice = qobject_cast<Announcer *>(w); notice && key == QLatin1String(w->metaObject()->className()))
        return new Notice(notice);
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
        case layout::Words::Sheet: w->setAccessibleDescription(bench::sheetText()); break;
        case layout::Words::Circuit: w->setAccessibleDescription(QString::fromUtf8(kCircuit)); break;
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
                QObject::connect(screen, &QPushButton::clicked, announcer,
                                 [announcer, screen] { announcer->say(screen->text()); });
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

    const QString stateText = benchStateText(*shown);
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

    bool readingsChanged = false;
    for (int which = 0; which < 2; ++which) {
        QWidget *needle = shown->needles[which];
        const int divisions = bench::divisionAt(needle->x() - shown->zero[which]);
        if (divisions != shown->divisions[which]) {
            shown->divisions[which] = divisions;
            readingsChanged = true;
            announceReading(needle, divisions);
        }
    }
    if (stateText != benchStateText(*shown))
        announce(shown->picture, QAccessible::DescriptionChanged);
    if (readingsChanged)
        announce(form, readingsText(shown->divisions[0], shown->divisions[1]));
    return shown->position;
}

} // namespace a11y

#include "accessibility.moc"
