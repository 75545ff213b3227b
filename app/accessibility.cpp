#include "app/accessibility.h"

#include "app/form1.h"
#include "app/keyboard.h"
#include "app/picture_box.h"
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

struct ControlText {
    std::string_view control;
    const char *name;        // nullptr: the control's own caption or state
    const char *description; // nullptr: none, or set by install from the pictures' words
};

// clang-format off
constexpr ControlText kTexts[] = {
    {"Img_vkl",    "Ключ", nullptr},
    {"Img_kl0",    "Положение реостата 1", nullptr},
    {"Img_kl1",    "Положение реостата 2", nullptr},
    {"Img_kl2",    "Положение реостата 3", nullptr},
    {"Img_kl3",    "Положение реостата 4", nullptr},
    {"Img_kl4",    "Положение реостата 5", nullptr},
    {"Img_str",    "Стрелка амперметра", nullptr},
    {"Img_str1",   "Стрелка вольтметра", nullptr},
    {"Ed_c_a",     "Цена деления амперметра, А/дел", nullptr},
    {"Ed_pred_a",  "Предел измерения амперметра, А", nullptr},
    {"Ed_c_v",     "Цена деления вольтметра, В/дел", nullptr},
    {"Ed_pred_v",  "Предел измерения вольтметра, В", nullptr},
    {"Edit1",      "Сила тока, протекающего через лампу (А)", nullptr},
    {"Edit2",      "Напряжение на лампе (В)", nullptr},
    {"Edit3",      "Сопротивление лампы (Ом)", nullptr},
    // A label without a name of its own is named by its caption, so a verdict
    // reads "Правильно", "Неправильно" or nothing, and Qt announces each change.
    {"Lbl_prav",   nullptr, "Результат проверки приборов"},
    {"Lbl_prav_r", nullptr, "Результат проверки сопротивления"},
    {"Button6",    nullptr, "Проверить ответы о приборах: цену деления и предел измерения амперметра и вольтметра"},
    {"Button7",    nullptr, "Сбросить ответы о приборах: цену деления и предел измерения амперметра и вольтметра"},
    {"Button8",    nullptr, "Проверить сопротивление лампы по силе тока и напряжению"},
    {"Button9",    nullptr, "Сбросить силу тока, напряжение и сопротивление лампы"},
    {"Image2",     "Фотография: два светящихся светодиода", nullptr},
    {"Image3",     "Ход работы", nullptr},
    {"Img_osn",    "Стенд", nullptr},
    {"Img_shema",  "Схема цепи", nullptr},
    {"Img_sh1",    "Схема цепи", nullptr},
};
// clang-format on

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

constexpr std::string_view kGraphics[] = {"Image1", "Image2", "Image3", "Img_osn", "Img_shema", "Img_sh1"};
constexpr std::string_view kPositions[] = {"Img_kl0", "Img_kl1", "Img_kl2", "Img_kl3", "Img_kl4"};

// A screen reader's click on a bench target this soon after a mouse click on
// it is the same click sent twice (Orca clicks with the mouse and then runs
// the action too); running it would undo the first.
constexpr quint32 kSecondClickMs = 500;

// What the bench last showed: the accessible states follow the drawing, not
// the integers, which change while the needles are still on their way.
class BenchShown : public QObject {
    Q_OBJECT
public:
    explicit BenchShown(TForm1 *form) : QObject(form), m_form(form) {}
    int switchOn = 0;
    int position = 0;
    int divisionsA = 0;
    int divisionsV = 0;
    std::map<const QObject *, quint32> mouseClickedAt;

    bool justClickedByMouse(const QObject *target) const
    {
        const auto it = mouseClickedAt.find(target);
        return it != mouseClickedAt.end() && m_form->clockMs() - it->second < kSecondClickMs;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            mouseClickedAt[watched] = m_form->clockMs();
        return false;
    }

private:
    TForm1 *m_form;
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

TForm1 *formOf(const QWidget *w)
{
    return w ? qobject_cast<TForm1 *>(w->window()) : nullptr;
}

const BenchShown *shownOf(const QWidget *w)
{
    const TForm1 *form = formOf(w);
    if (!form)
        return nullptr;
    return form->findChild<BenchShown *>(QString(), Qt::FindDirectChildrenOnly);
}

int indexIn(std::string_view name, const auto &list)
{
    for (int i = 0; i < int(std::size(list)); ++i)
        if (list[size_t(i)] == name)
            return i;
    return -1;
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
    NeedleReading(QWidget *w, bool ammeter)
        : QAccessibleWidget(w, QAccessible::Graphic)
        , m_ammeter(ammeter)
    {
    }

    int divisions() const
    {
        const TForm1 *form = formOf(widget());
        if (!form)
            return 0;
        const int zero = m_ammeter ? form->state.zero_a : form->state.zero_v;
        return bench::divisionAt(widget()->x() - zero);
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
    bool m_ammeter;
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
    if (!formOf(w))
        return nullptr;
    const QByteArray name = w->objectName().toLatin1();
    const std::string_view control(name.constData(), size_t(name.size()));
    if (key == QLatin1String("PictureBox")) {
        if (control == "Img_vkl")
            return new BenchTarget(w, -1);
        if (const int k = indexIn(control, kPositions); k >= 0)
            return new BenchTarget(w, k);
        if (control == "Img_str" || control == "Img_str1")
            return new NeedleReading(w, control == "Img_str");
        if (control == "Img_osn")
            return new BenchPicture(w);
        if (control == "Image3")
            return new SheetText(w);
        if (indexIn(control, kGraphics) >= 0)
            return new QAccessibleWidget(w, QAccessible::Graphic);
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

void announceReading(PictureBox *needle, int divisions)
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

void install(TForm1 *form)
{
    for (const ControlText &t : kTexts) {
        auto *w = form->findChild<QWidget *>(QString::fromLatin1(t.control.data(), qsizetype(t.control.size())));
        Q_ASSERT_X(w, "a11y::install", t.control.data());
        if (!w)
            continue;
        if (t.name)
            w->setAccessibleName(QString::fromUtf8(t.name));
        if (t.description)
            w->setAccessibleDescription(QString::fromUtf8(t.description));
    }
    // The pages' words, as the pictures print them.
    const QString title = bench::titleText();
    form->Image1->setAccessibleName(QString(title).replace(u'\n', u' '));
    form->Image1->setAccessibleDescription(title);
    form->Image3->setAccessibleDescription(bench::sheetText());
    form->Img_shema->setAccessibleDescription(QString::fromUtf8(kCircuit));
    form->Img_sh1->setAccessibleDescription(QString::fromUtf8(kCircuit));

    auto *shown = new BenchShown(form);
    for (PictureBox *target : {form->Img_vkl, form->Img_kl0, form->Img_kl1, form->Img_kl2, form->Img_kl3, form->Img_kl4})
        target->installEventFilter(shown);

    auto *announcer = new Announcer(form);
    // The navigation row names the screen it shows.
    for (QPushButton *screen : {form->Button4, form->Button1, form->Button2})
        QObject::connect(screen, &QPushButton::clicked, announcer,
                         [announcer, screen] { announcer->say(screen->text()); });
}

void announce(TForm1 *form, const QString &message)
{
    if (auto *announcer = form->findChild<Announcer *>(QString(), Qt::FindDirectChildrenOnly))
        announcer->say(message);
}

void benchDrawn(TForm1 *form)
{
    auto *shown = form->findChild<BenchShown *>(QString(), Qt::FindDirectChildrenOnly);
    if (!shown)
        return;

    const QString stateText = benchStateText(*shown);
    const int switchOn = form->state.switch_on == 1 ? 1 : 0;
    if (switchOn != shown->switchOn) {
        shown->switchOn = switchOn;
        announceChecked(form->Img_vkl);
    }

    PictureBox *const targets[] = {form->Img_kl0, form->Img_kl1, form->Img_kl2, form->Img_kl3, form->Img_kl4};
    const int position = form->state.reo_pos;
    if (position >= 0 && position < int(std::size(targets)) && position != shown->position) {
        const int before = shown->position;
        shown->position = position;
        announceChecked(targets[before]);
        announceChecked(targets[position]);
    }

    const int a = bench::divisionAt(form->Img_str->x() - form->state.zero_a);
    const int v = bench::divisionAt(form->Img_str1->x() - form->state.zero_v);
    const bool readingsChanged = a != shown->divisionsA || v != shown->divisionsV;
    if (a != shown->divisionsA) {
        shown->divisionsA = a;
        announceReading(form->Img_str, a);
    }
    if (v != shown->divisionsV) {
        shown->divisionsV = v;
        announceReading(form->Img_str1, v);
    }
    if (stateText != benchStateText(*shown))
        announce(form->Img_osn, QAccessible::DescriptionChanged);
    keys::benchDrawn(form, shown->position);
    if (readingsChanged)
        announce(form, readingsText(a, v));
}

} // namespace a11y

#include "accessibility.moc"
